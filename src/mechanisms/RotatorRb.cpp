/*
 * Finds its body before the inherited start begins the hold, then turns that body by a fixed step.
 */
#include "mechanisms/RotatorRb.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/scene/Euler.h"

namespace game {

void RotatorRb::OnStart() {
  rb.Reset(&gameObject().RequireComponent<platform::Rigidbody>());
  Spinner::OnStart();
}

void RotatorRb::OnPhysicsStep() {
  if (!shouldRotate) return;
  const glm::quat q = platform::EulerToQuat(direction * platform::Time::fixedDeltaTime());
  // Multiplied on the right, the step turns about the body's own axes; on the left it would use
  // the world's.
  rb->MoveRotation(rb->rotation() * q);
}

PLATFORM_REGISTER_COMPONENT(RotatorRb) { type.Inherit("Spinner").Field("rb", &RotatorRb::rb); }

}  // namespace game
