/*
 * Walks an object towards one way point per physics step, through its Rigidbody if it has one and
 * through its transform otherwise. Arriving either starts a wait or advances the index at once; a
 * finished mover stays idle until SetTarget clears that state.
 */
#include "platform/physics/WaypointMover.h"

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

void WaypointMover::SetTarget(int index) {
  targetIndex = index;
  waiting_ = false;
  finished_ = false;
}

void WaypointMover::Advance() {
  const int next = targetIndex + 1;
  if (next < static_cast<int>(waypoints.size())) {
    targetIndex = next;
  } else if (loop) {
    targetIndex = 0;
  } else {
    finished_ = true;
  }
}

void WaypointMover::OnPhysicsStep() {
  const int count = static_cast<int>(waypoints.size());
  if (count == 0 || finished_) return;
  const float dt = Time::fixedDeltaTime();
  if (waiting_) {
    waited_ += dt;
    if (waited_ < waitTime) return;
    waiting_ = false;
    // The wait ends and the next leg begins within the same step.
    Advance();
    if (finished_) return;
  }
  // The index is public and the list may shrink, so one out of range restarts at the first way
  // point.
  if (targetIndex < 0 || targetIndex >= count) targetIndex = 0;
  const GameObject* target = waypoints[static_cast<std::size_t>(targetIndex)].get();
  // With its target gone the mover stays put and does not skip ahead.
  if (!target) return;
  Rigidbody* rb = GetComponent<Rigidbody>();
  const glm::vec3 from = transform().position();
  const glm::vec3 to = target->transform().position();
  const glm::vec3 offset = to - from;
  const float distance = glm::length(offset);
  const float step = speed * dt;
  const bool arrives = distance <= step;
  // Speed 2 at a 0.02 s step covers 0.04; anything nearer snaps exactly onto the target, which
  // also keeps a zero distance out of the division.
  const glm::vec3 next = arrives ? to : from + offset * (step / distance);
  // A body goes through the physics world, so what stands on it is pushed and carried.
  if (rb) {
    rb->MovePosition(next);
  } else {
    transform().SetPosition(next);
  }
  if (!arrives) return;
  if (waitTime > 0.0f) {
    waiting_ = true;
    waited_ = 0.0f;
  } else {
    Advance();
  }
}

PLATFORM_REGISTER_COMPONENT(WaypointMover) {
  type.Field("waypoints", &WaypointMover::waypoints)
      .Field("speed", &WaypointMover::speed).Min(0)
      .Field("waitTime", &WaypointMover::waitTime).Min(0)
      .Field("loop", &WaypointMover::loop)
      .Field("targetIndex", &WaypointMover::targetIndex).Min(0)
      .Op("SetTarget", &WaypointMover::SetTarget);
}

}  // namespace platform
