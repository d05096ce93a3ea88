#include "mechanisms/FallingBlock.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collision.h"
#include "run/AudioManager.h"
#include "run/SceneNames.h"

namespace game {

void FallingBlock::OnStart() {
  FindSound();
  FindAnim();
}

void FallingBlock::FindSound() {
  audioManager.Reset(&platform::FindRequired(names::kAudioManager).RequireComponent<AudioManager>());
}

void FallingBlock::FindAnim() { anim.Reset(&gameObject().RequireComponent<platform::Animator>()); }

void FallingBlock::OnEnable() { deathSubscription_.Enable(this, &FallingBlock::ResetPos); }
void FallingBlock::OnDestroy() { deathSubscription_.Release(); }

void FallingBlock::OnCollisionBegin(const platform::Collision& collision) {
  if (!collision.gameObject->CompareTag(names::kPlayerTag)) return;
  StartRoutine(WaitForFall());
}

platform::Routine FallingBlock::WaitForFall() {
  co_await platform::Wait{waitTime};
  // Landed on in the steps before its first frame: it looks for its parts now.
  if (!audioManager) FindSound();
  if (!anim) FindAnim();
  audioManager->PlaySFX(kFallSound);
  anim->Play(kFallState);
}

// Needs only the block's own controller, so a death never fails here for want of a sound.
void FallingBlock::ResetPos() {
  if (!anim) FindAnim();
  anim->Play(kResetState);
}

PLATFORM_REGISTER_COMPONENT(FallingBlock) {
  type.Field("waitTime", &FallingBlock::waitTime).Min(0)
      .Field("anim", &FallingBlock::anim)
      .Field("audioManager", &FallingBlock::audioManager)
      .Op("ResetPos", &FallingBlock::ResetPos);
}

}  // namespace game
