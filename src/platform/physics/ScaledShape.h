#pragma once
// A collider's shape with its object's scale applied: the one place that decides the world
// size of each kind, shared by the Bullet shapes and the point-inside test (module-internal).
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"

class btCollisionShape;

namespace platform {

struct ScaledShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  glm::vec3 halfExtents{0.5f};  // box
  float radius = 0.5f;          // sphere, capsule
  float halfSegment = 0.0f;     // capsule: half the distance between the cap centres

  static ScaledShape From(const ColliderShape& shape, const glm::vec3& scale);
  // `local` is relative to the shape's centre, in the object's rotated frame.
  bool Contains(const glm::vec3& local) const;
  // Half the size of the axis-aligned box around the shape turned by `rotation`.
  glm::vec3 HalfSize(const glm::quat& rotation) const;
  std::unique_ptr<btCollisionShape> Build() const;
};

}  // namespace platform
