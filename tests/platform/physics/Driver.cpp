/*
 * Overwrites the sibling Rigidbody's velocity, so the object must carry one; registration lets
 * scene text set both fields by name.
 */
#include "Driver.h"

#include "platform/data/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace physicstest {

void Driver::OnPhysicsStep() {
  auto* rb = GetComponent<platform::Rigidbody>();
  rb->velocity = keepVertical ? glm::vec3(velocity.x, rb->velocity.y, velocity.z) : velocity;
}

PLATFORM_REGISTER_COMPONENT(Driver) {
  type.Field("velocity", &Driver::velocity).Field("keepVertical", &Driver::keepVertical);
}

}  // namespace physicstest
