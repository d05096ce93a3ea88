/*
 * Turns a camera's pose and lens fields into matrices, and converts points between world, viewport
 * and screen with them. ProjectionMatrix takes its angle from verticalFieldOfView, which depends
 * on aspect and so on pixelSize. The same two matrices serve both directions: forward in
 * WorldToViewportPoint, inverted in ViewportPointToRay. The methods keep no results, so each call
 * works from the current fields and screen size.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

// World canvases take the pointer through the main camera's view.
const bool kWorldCanvasRay = [] {
  // Runs during static initialisation, as setting the constant calls the lambda. The hook looks
  // the camera up on each call, so it follows a change of main camera.
  Canvas::SetScreenRay([](const Engine& engine, glm::vec2 screenPoint, glm::vec3& origin, glm::vec3& direction) {
    const Camera* camera = Camera::main(engine);
    if (!camera) return false;
    const Ray r = camera->ScreenPointToRay(screenPoint);
    origin = r.origin;
    direction = r.direction;
    return true;
  });
  return true;
}();

}  // namespace

PLATFORM_REGISTER_COMPONENT(Camera) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth);
}

Camera* Camera::main() {
  Engine* e = Engine::TryCurrent();
  return e ? main(*e) : nullptr;
}

Camera* Camera::main(const Engine& engine) {
  for (Camera* c : engine.Enabled<Camera>()) {
    if (c->gameObject().tag == "MainCamera") return c;
  }
  return nullptr;
}

glm::vec2 Camera::pixelSize() const {
  const Engine* e = hasObject() && gameObject().engine() ? gameObject().engine() : Engine::TryCurrent();
  // With no engine at all, a fixed size still gives aspect and the matrices usable values.
  if (!e) return {1280.0f, 720.0f};
  return {static_cast<float>(e->screenWidth()), static_cast<float>(e->screenHeight())};
}

float Camera::aspect() const {
  const glm::vec2 s = pixelSize();
  return s.y > 0.0f ? s.x / s.y : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
  // The view is the inverse of the camera's pose; scale plays no part.
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(pose);
}

float Camera::verticalFieldOfView() const {
  const float fov = glm::clamp(fieldOfView, 1.0f, 179.0f);
  const float a = aspect();
  if (a >= 1.0f || a <= 0.0f) return fov;
  // At 60 degrees and aspect 0.5, tan(30°) = 0.577 becomes 2.309 and the angle about 133 degrees.
  // Sideways that is 0.5 * 2.309 = 1.155, the same as 2 * 0.577 on a screen of aspect 2.
  const float half = std::atan(std::tan(glm::radians(fov) * 0.5f) / (a * a));
  return std::min(glm::degrees(2.0f * half), 179.0f);
}

glm::mat4 Camera::ProjectionMatrix() const {
  const float fov = glm::radians(verticalFieldOfView());
  // The near plane must stay above zero and the far plane beyond it, or the projection divides by
  // zero.
  const float nearPlane = std::max(nearClipPlane, 1e-3f);
  const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
  return glm::perspectiveLH_NO(fov, aspect(), nearPlane, farPlane);
}

glm::vec2 Camera::ScreenToViewportPoint(glm::vec2 screenPoint) const { return screenPoint / pixelSize(); }
glm::vec2 Camera::ViewportToScreenPoint(glm::vec2 viewportPoint) const { return viewportPoint * pixelSize(); }

Ray Camera::ScreenPointToRay(glm::vec2 screenPoint) const { return ViewportPointToRay(ScreenToViewportPoint(screenPoint)); }

Ray Camera::ViewportPointToRay(glm::vec2 viewportPoint) const {
  const glm::mat4 inv = glm::inverse(ViewProjection());
  const glm::vec2 ndc = viewportPoint * 2.0f - 1.0f;
  // perspectiveLH_NO puts the near and far planes at depth -1 and 1, so the ray starts on the near
  // plane, not at the eye, and RaycastFromScreen casts from there.
  glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  Ray r;
  r.origin = glm::vec3(nearPoint);
  r.direction = glm::normalize(glm::vec3(farPoint) - glm::vec3(nearPoint));
  return r;
}

bool Camera::RaycastFromScreen(glm::vec2 screenPoint, RaycastHit& hit, float maxDistance, std::uint32_t layerMask) const {
  const Ray r = ScreenPointToRay(screenPoint);
  return Physics::Raycast(r.origin, r.direction, hit, maxDistance, layerMask);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix() * view;
  // clip.w equals view.z here, so it vanishes for a point level with the eye, which gets the
  // middle of the view. Behind the camera it is negative and x and y come out mirrored, so z has
  // to be checked before they are used.
  if (std::abs(clip.w) < 1e-8f) return {0.5f, 0.5f, view.z};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {ndc * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  return {glm::vec2(v) * pixelSize(), v.z};
}

}  // namespace platform
