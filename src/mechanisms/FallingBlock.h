#pragma once
// A block that gives way: `waitTime` seconds after the character lands on it, it plays its
// falling sound and its "Fall" state; every death plays "Reset" and the block is back. Each
// landing starts its own wait, and a death does not cancel the waits already running.
#include "platform/animation/Animator.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "run/EventManager.h"

namespace game {

class AudioManager;

class FallingBlock : public platform::Component {
 public:
  static constexpr int kFallSound = 7;
  static constexpr const char* kFallState = "Fall";
  static constexpr const char* kResetState = "Reset";

  float waitTime = 0.0f;
  platform::Ref<platform::Animator> anim;
  platform::Ref<AudioManager> audioManager;

  void OnStart() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnCollisionBegin(const platform::Collision& collision) override;
  // The death handler.
  void ResetPos();

 private:
  void FindSound();
  void FindAnim();
  platform::Routine WaitForFall();
  PlayerDeathSubscription deathSubscription_;
};

}  // namespace game
