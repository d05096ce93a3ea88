/*
 * Works in two modes chosen by `canMove`: Drag follows the pointer, and Glide eases towards
 * `wayPoint` until it hands control back. RepositionCam starts the second mode, and a new request
 * during a glide just replaces its target.
 */
#include "menus/CameraDrag.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace game {

void CameraDrag::RepositionCam(glm::vec3 newPos) {
  // A node at z 200 gives a target of 50; one at 120 gives exactly -30 and is refused.
  const float z = newPos.z - kNodeDistance;
  if (z <= kLowestGlideZ) return;
  canMove = false;
  const glm::vec3 p = transform().position();
  wayPoint = {p.x, p.y, z};
}

void CameraDrag::OnFrame() {
  if (canMove) {
    Drag();
  } else {
    Glide();
  }
}

void CameraDrag::Drag() {
  const platform::PointerState& pointer = platform::Input::pointer();
  if (pointer.down) {
    dragOrigin = {pointer.position, 0.0f};
    dragging_ = platform::Canvas::RaycastAll(*gameObject().engine(), pointer.position).empty();
    return;
  }
  if (!pointer.held || !dragging_) return;
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) return;
  const glm::vec2 offset = camera->ScreenToViewportPoint(pointer.position - glm::vec2(dragOrigin));
  const float d = offset.x * transform().right().z * dragSpeed;
  glm::vec3 p = transform().position();
  p.z = std::clamp(p.z - d, kMinZ, kMaxZ);
  transform().SetPosition(p);
}

void CameraDrag::Glide() {
  // A pointer still held when the glide ends needs a fresh press before it scrolls.
  dragging_ = false;
  // The clamp prevents overshoot: from 0.1 seconds a frame upwards, the camera lands on the
  // target.
  const float k = std::clamp(platform::Time::deltaTime() * kGlideRate, 0.0f, 1.0f);
  const glm::vec3 p = transform().position();
  transform().SetPosition(p + (wayPoint - p) * k);
  if (glm::distance(transform().position(), wayPoint) < kArrivalDistance) canMove = true;
}

PLATFORM_REGISTER_COMPONENT(CameraDrag) {
  type.Field("canMove", &CameraDrag::canMove)
      .Field("dragSpeed", &CameraDrag::dragSpeed)
      .Field("dragOrigin", &CameraDrag::dragOrigin)
      .Field("wayPoint", &CameraDrag::wayPoint);
}

}  // namespace game
