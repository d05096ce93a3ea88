#include "mechanisms/Spring.h"

#include "mechanisms/Landing.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerMov.h"
#include "run/SceneNames.h"

namespace game {

// The coil's animation may sit on the pad or on the piece it belongs to.
void Spring::OnStart() { anim.Reset(gameObject().GetComponentInParent<platform::Animation>()); }

// The bounce comes first, so a spring whose looks are missing from the scene still bounces.
void Spring::OnCollisionBegin(const platform::Collision& collision) {
  platform::GameObject& other = *collision.gameObject;
  if (!other.CompareTag(names::kPlayerTag)) return;
  // The controller caps the extra jump at its maximum on its next frame.
  other.RequireComponent<PlayerMov>().numberOfJumps += 1;
  platform::Rigidbody& body = other.RequireComponent<platform::Rigidbody>();
  StopAgainst(body, {0.0f, 1.0f, 0.0f});
  body.AddForce({0.0f, thrust * kForceScale, 0.0f}, platform::ForceMode::Force);
  if (!isSpring) return;
  // Touched in the steps before its first frame: it looks for its animation now.
  if (!anim) OnStart();
  anim->Play(kClip);
  gameObject().RequireComponent<platform::AudioSource>().Play();
}

PLATFORM_REGISTER_COMPONENT(Spring) {
  type.Field("anim", &Spring::anim).Field("thrust", &Spring::thrust).Min(0).Field("isSpring", &Spring::isSpring);
}

}  // namespace game
