/*
 * Hands over the box's full, unscaled size and registers it as a data field with minimum 0.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/data/Registry.h"

namespace platform {

ColliderShape BoxCollider::shape() const { return {ColliderShape::Kind::Box, size, 0.0f, 0.0f}; }

PLATFORM_REGISTER_COMPONENT(BoxCollider) { type.Inherit("Collider").Field("size", &BoxCollider::size).Min(0); }

}  // namespace platform
