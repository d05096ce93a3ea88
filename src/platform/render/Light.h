#pragma once
// The sun: a directional light shining along its object's +Z. The scene's brightest enabled
// light lights every lit material; a soft sky-and-ground fill keeps shadows bright.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

namespace platform {

class Engine;

class Light : public Component {
 public:
  glm::vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  // How much of the colour reaches faces turned away from the light.
  float ambient = 0.45f;

  glm::vec3 direction() const;
  // The light that lights the scene: the first enabled one with the highest intensity.
  static Light* Sun(const Engine& engine);
};

}  // namespace platform
