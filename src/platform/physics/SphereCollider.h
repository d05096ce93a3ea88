/*
 * Supplies a sphere's unscaled radius through the common collider shape interface.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ColliderShape shape() const override;
};

}  // namespace platform
