/*
 * Turns a collider's shape and its object's scale into final sizes, which the point test, the
 * bounds and the Bullet shape then all work from. From does the scaling once, so the other methods
 * take only positions and rotations and must not be given the scale again.
 */
#include "platform/physics/ScaledShape.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <glm/geometric.hpp>

#include "platform/physics/BulletMath.h"

namespace platform {
namespace {
// Bullet misbehaves with zero-sized shapes; a flattened collider keeps a sliver of thickness.
constexpr float kMinSize = 1e-4f;
}  // namespace

ScaledShape ScaledShape::From(const ColliderShape& shape, const glm::vec3& scale) {
  // A mirrored object has negative scale; only its magnitude matters for size.
  const glm::vec3 s = glm::abs(scale);
  ScaledShape out;
  out.kind = shape.kind;
  switch (shape.kind) {
    case ColliderShape::Kind::Box:
      // Size 2 at scale -3 gives a half extent of 3.
      out.halfExtents = glm::max(glm::abs(shape.size) * s * 0.5f, glm::vec3(kMinSize));
      break;
    case ColliderShape::Kind::Sphere:
      // A sphere stays round under uneven scale by following the largest axis: radius 0.5 at scale
      // (1, 2, 3) becomes 1.5.
      out.radius = std::max(std::abs(shape.radius) * std::max({s.x, s.y, s.z}), kMinSize);
      break;
    case ColliderShape::Kind::Capsule: {
      out.radius = std::max(std::abs(shape.radius) * std::max(s.x, s.z), kMinSize);
      // Height includes both caps. Radius 0.5 and height 2 at scale (1, 2, 1) give a total of 4
      // and a half segment of 1.5; a capsule shorter than its two caps ends up as a sphere.
      const float total = std::abs(shape.height) * s.y;
      out.halfSegment = std::max(0.0f, total * 0.5f - out.radius);
      break;
    }
  }
  return out;
}

bool ScaledShape::Contains(const glm::vec3& p) const {
  switch (kind) {
    case ColliderShape::Kind::Box:
      return std::abs(p.x) <= halfExtents.x && std::abs(p.y) <= halfExtents.y && std::abs(p.z) <= halfExtents.z;
    case ColliderShape::Kind::Sphere:
      return glm::dot(p, p) <= radius * radius;
    case ColliderShape::Kind::Capsule: {
      // The closest point on the capsule's inner segment, which runs along local y; the surface
      // itself counts as inside, as for the other kinds.
      const glm::vec3 nearest(0.0f, std::clamp(p.y, -halfSegment, halfSegment), 0.0f);
      const glm::vec3 d = p - nearest;
      return glm::dot(d, d) <= radius * radius;
    }
  }
  return false;
}

glm::vec3 ScaledShape::HalfSize(const glm::quat& rotation) const {
  const glm::mat3 turn = glm::mat3_cast(rotation);
  switch (kind) {
    case ColliderShape::Kind::Box: {
      // Each world axis gathers the turned half extents along it.
      const glm::mat3 reach(glm::abs(turn[0]), glm::abs(turn[1]), glm::abs(turn[2]));
      return reach * halfExtents;
    }
    case ColliderShape::Kind::Sphere:
      return glm::vec3(radius);
    case ColliderShape::Kind::Capsule:
      // Column 1 is the capsule's axis after turning. Lying along x, with half segment 1.5 and
      // radius 0.5, it reaches 2 in x and 0.5 in y and z.
      return glm::abs(turn[1]) * halfSegment + glm::vec3(radius);
  }
  return glm::vec3(0.0f);
}

std::unique_ptr<btCollisionShape> ScaledShape::Build() const {
  switch (kind) {
    case ColliderShape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBt(halfExtents));
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(radius);
    case ColliderShape::Kind::Capsule:
      // Bullet wants the full distance between the cap centres, not the total height.
      return std::make_unique<btCapsuleShape>(radius, halfSegment * 2.0f);
  }
  return nullptr;
}

}  // namespace platform
