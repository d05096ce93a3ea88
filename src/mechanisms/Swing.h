#pragma once
// The hit volume of a swinging hammer, a child of the piece whose clip animation swings it. It
// starts the swing (after `waitTime`) at `animSpeed`, and when the character runs into it, plays
// the hit sound and the character's "PlayerHit" state and knocks it aside through its push.
#include <string>

#include <glm/vec3.hpp>

#include "platform/animation/Animation.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace game {

class AudioManager;

class Swing : public platform::Component {
 public:
  static constexpr int kHitSound = 2;
  static constexpr float kLiftDivisor = 10.0f;

  glm::vec3 forceToApply{0.0f};
  float waitTime = 0.0f;
  float animSpeed = 0.0f;
  std::string animName = "HammerSwingAnim";
  int forceDir = 0;
  int rotator = 0;
  platform::Ref<platform::Animation> anim;
  platform::Ref<AudioManager> audioManager;

  void OnStart() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  platform::Routine WaitToStart();
};

}  // namespace game
