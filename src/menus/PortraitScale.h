#pragma once
// Grows its object (its scale and its offset from its parent) while the screen is taller than
// wide. An upright screen's camera keeps the landscape width of view, so a panel in the world
// would shrink with the screen's width; this keeps it readable there.
#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace game {

class PortraitScale : public platform::Component {
 public:
  float portraitScale = 2.0f;

  void OnStart() override;
  void OnFrame() override;

 private:
  glm::vec3 landscapeScale_{1.0f};
  glm::vec3 landscapePosition_{0.0f};
  float applied_ = 0.0f;
};

}  // namespace game
