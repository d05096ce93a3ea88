#pragma once
// Swings its piece's local rotation between the Euler angles `m_from` and `m_to` on the real-time
// cycle, updated every 0.02 s of game time after a first hold of `waitTime` (which also shifts
// the cycle). Keeps swinging through deaths; freezes while the game is paused and catches up
// with the cycle when it resumes.
#include <glm/vec3.hpp>

#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace game {

class RotStop : public platform::Component {
 public:
  static constexpr float kUpdateInterval = 0.02f;

  float speed = 2.0f;
  float waitTime = 0.0f;
  glm::vec3 m_from{0.0f, 45.0f, 0.0f};
  glm::vec3 m_to{0.0f, -45.0f, 0.0f};

  void OnStart() override;

 private:
  platform::Routine RotateBackAndForth();
};

}  // namespace game
