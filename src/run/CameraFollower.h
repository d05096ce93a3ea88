#pragma once
// Trails the character at an offset, easing toward the ideal spot every frame. The camera never
// turns; checkpoints and side changers shift the offset, respawns restore it.
#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace game {

class CameraFollower : public platform::Component {
 public:
  platform::Ref<platform::GameObject> target;
  float movSpeed = 0.0f;
  glm::vec3 target_Offset{0.0f};

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
};

}  // namespace game
