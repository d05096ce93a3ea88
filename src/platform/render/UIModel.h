#pragma once
// A 3D model shown inside a UI rectangle of a screen canvas (goods in a shop, a character
// preview): the mesh fitted into the rectangle, seen from its front (+Z), lit from the upper
// left, turned by `rotation` and spinning about its up axis, with an outline. It draws between
// the UI drawn before it and the UI drawn after it, so a lock or a label can lie over it.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace platform {

class UIModel : public Component {
 public:
  MeshRef mesh;
  // Null: plain lit white, so a model's painted colours show as they are.
  MaterialRef material;
  // Euler angles in degrees, applied to the model before the spin.
  glm::vec3 rotation{10.0f, -30.0f, 0.0f};
  // Degrees a second about the model's up axis, in unscaled time.
  float spin = 0.0f;
  // How much of the rectangle's shorter side the model's bounds take.
  float fill = 0.9f;
  glm::vec4 outlineColor{0.145f, 0.0784f, 0.2078f, 1.0f};
  // In screen pixels at 720 lines; 0 for none.
  float outlineWidth = 2.0f;
};

}  // namespace platform
