#pragma once
// A perspective camera looking along its object's +Z, with +Y up and +X to the right (the
// world is left-handed: a camera looking along +X has its right at (0, 0, -1)).
// Screen points are in pixels with the origin at the bottom left of the screen; viewport
// points run 0..1 over the screen the same way.
#include <cstdint>
#include <limits>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/physics/RaycastHit.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"

namespace platform {

class Engine;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  // Vertical field of view in degrees, on a screen wider than tall. On a taller one the view
  // keeps the width it would have with the screen turned on its side (see verticalFieldOfView).
  float fieldOfView = 60.0f;
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  // Cameras with a higher depth draw later, over lower ones.
  float depth = 0.0f;

  // The enabled camera on the active object tagged "MainCamera", else null.
  static Camera* main();
  static Camera* main(const Engine& engine);

  // The screen this camera draws to (the engine's screen size).
  glm::vec2 pixelSize() const;
  float aspect() const;
  // The vertical field of view drawn, in degrees: fieldOfView on a landscape screen; on a portrait
  // one (aspect a < 1) widened so the horizontal view matches the landscape layout of the same
  // screen, tan(v/2) = tan(fieldOfView/2) / a², so what lies beside the character stays in view.
  float verticalFieldOfView() const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

  // The ray from the camera through a screen point, for the physics layer's ray query.
  Ray ScreenPointToRay(glm::vec2 screenPoint) const;
  Ray ViewportPointToRay(glm::vec2 viewportPoint) const;
  // The physics layer's default ray query along ScreenPointToRay (a tap on the world).
  bool RaycastFromScreen(glm::vec2 screenPoint, RaycastHit& hit,
                         float maxDistance = std::numeric_limits<float>::infinity(),
                         std::uint32_t layerMask = Layers::kDefaultRaycastMask) const;
  glm::vec2 ScreenToViewportPoint(glm::vec2 screenPoint) const;
  glm::vec2 ViewportToScreenPoint(glm::vec2 viewportPoint) const;
  // x, y in screen pixels; z is the distance in front of the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
};

}  // namespace platform
