/*
 * Describes a capsule by radius and total height, both registered with minimum 0; the box size is
 * passed as zero.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/data/Registry.h"

namespace platform {

ColliderShape CapsuleCollider::shape() const {
  return {ColliderShape::Kind::Capsule, glm::vec3(0.0f), radius, height};
}

PLATFORM_REGISTER_COMPONENT(CapsuleCollider) {
  type.Inherit("Collider")
      .Field("radius", &CapsuleCollider::radius)
      .Min(0)
      .Field("height", &CapsuleCollider::height)
      .Min(0);
}

}  // namespace platform
