/*
 * Starts the parent piece's clip and turns a touch by the character into a push. OnStart finds the
 * animation on the parent and sets its speed, then plays it at once or leaves that to WaitToStart.
 * OnTriggerEnter works from the fields alone, whether or not the swing has begun.
 */
#include "mechanisms/Swing.h"

#include <stdexcept>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "player/PlayerMov.h"
#include "run/AudioManager.h"
#include "run/SceneNames.h"

namespace game {

void Swing::OnStart() {
  if (platform::GameObject* sounds = platform::Find(names::kAudioManager)) {
    audioManager.Reset(&sounds->RequireComponent<AudioManager>());
  }
  // Zero, the default of both fields, counts as unset: the speed becomes 1, and so does `rotator`,
  // which would otherwise cancel the sideways push.
  if (animSpeed == 0.0f) animSpeed = 1.0f;
  if (rotator == 0) rotator = 1;
  platform::Transform* piece = transform().parent();
  if (!piece) throw std::logic_error("Swing '" + gameObject().path() + "' needs the swinging piece as its parent");
  anim.Reset(&piece->gameObject().RequireComponent<platform::Animation>());
  anim->SetSpeed(animName, animSpeed);
  if (waitTime == 0.0f) {
    anim->Play();
  } else {
    StartRoutine(WaitToStart());
  }
}

platform::Routine Swing::WaitToStart() {
  co_await platform::Wait{waitTime};
  anim->Play();
}

// The two whole numbers set the sideways direction of the push; the lift is a tenth.
void Swing::OnTriggerEnter(platform::Collider& other) {
  platform::GameObject& hit = other.gameObject();
  if (!hit.CompareTag(names::kPlayerTag)) return;
  if (audioManager) audioManager->PlaySFX(kHitSound);
  hit.RequireComponent<platform::Animator>().Play("PlayerHit");
  // Assigned, not added, so a new hit replaces any push still there. `forceToApply` (50, 30, 0)
  // with `forceDir` -1 and `rotator` 1 gives (-50, 3, 0).
  hit.RequireComponent<PlayerMov>().externalForce = {forceToApply.x * static_cast<float>(forceDir * rotator),
                                                     forceToApply.y / kLiftDivisor, forceToApply.z};
}

PLATFORM_REGISTER_COMPONENT(Swing) {
  type.Field("forceToApply", &Swing::forceToApply)
      .Field("waitTime", &Swing::waitTime).Min(0)
      .Field("animSpeed", &Swing::animSpeed).Min(0)
      .Field("animName", &Swing::animName)
      .Field("forceDir", &Swing::forceDir)
      .Field("rotator", &Swing::rotator)
      .Field("anim", &Swing::anim)
      .Field("audioManager", &Swing::audioManager);
}

}  // namespace game
