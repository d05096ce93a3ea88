#pragma once
// The rising water: a wide trigger volume that keeps under the character and climbs. Touching
// it kills; debris that falls in sinks out of the level.
#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace game {

class AudioManager;

class Water : public platform::Component {
 public:
  // Closer than this to its target, a glide ends and the climb resumes.
  static constexpr float kArriveDistance = 0.2f;
  static constexpr float kGlideRate = 5.0f;
  static constexpr float kDebrisDelay = 1.5f;

  float moveSpeed = 5.0f;  // tenths of a unit per second
  platform::Ref<platform::GameObject> player;
  platform::Ref<platform::GameObject> manager;
  bool shouldMove = true;
  glm::vec3 targetPos{0.0f};
  platform::Ref<AudioManager> audioManager;

  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;
  void RePosition(glm::vec3 newPos);

 private:
  void FindAudioManager();
  void Climb();
  void Glide();
};

}  // namespace game
