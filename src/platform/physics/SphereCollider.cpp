/*
 * Describes a sphere by its own radius, before scale; ScaledShape::From applies the object's scale
 * to it.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/data/Registry.h"

namespace platform {

ColliderShape SphereCollider::shape() const { return {ColliderShape::Kind::Sphere, glm::vec3(0.0f), radius, 0.0f}; }

PLATFORM_REGISTER_COMPONENT(SphereCollider) {
  type.Inherit("Collider").Field("radius", &SphereCollider::radius).Min(0);
}

}  // namespace platform
