#pragma once
// Slides its piece every frame between where it starts and that place + `m_to`, on the real-time
// cycle (`waitTime` only shifts the phase). Keeps moving through deaths and while the game is
// paused.
#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace game {

class BackForth : public platform::Component {
 public:
  float speed = 2.0f;
  float waitTime = 0.0f;
  glm::vec3 m_from{0.0f};
  // An offset from the start in the data; the far end itself once the piece has started.
  glm::vec3 m_to{0.0f};

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace game
