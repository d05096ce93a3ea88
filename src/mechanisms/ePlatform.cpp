#include "mechanisms/ePlatform.h"

#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"

namespace game {

namespace {

glm::vec3 UnitOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length < 0.00001f ? glm::vec3(0.0f) : v / length;
}

}  // namespace

void ePlatform::OnEnable() { deathSubscription_.Enable(this, &ePlatform::ResetPosAnim); }
void ePlatform::OnDestroy() { deathSubscription_.Release(); }

void ePlatform::OnStart() {
  anim.Reset(&gameObject().RequireComponent<platform::Animation>());
  r.Reset(&gameObject().RequireComponent<platform::Rigidbody>());
  triggerArea.Reset(gameObject().GetComponentInChildren<platform::RiderVolume>());
  if (!triggerArea) throw std::logic_error("ePlatform '" + gameObject().path() + "' has no rider volume");
  startPos = transform().position();
  r->freezeRotation = true;
  r->useGravity = false;
  r->isKinematic = true;
  if (waypoints.empty()) {
    platform::Log::Warning("No waypoints have been assigned to ePlatform '" + gameObject().path() + "'");
  } else {
    if (currentWaypointIndex < 0 || currentWaypointIndex >= static_cast<int>(waypoints.size())) {
      platform::Log::Error("ePlatform '" + gameObject().path() + "': currentWaypointIndex " +
                           std::to_string(currentWaypointIndex) + " is not a waypoint; starting at 0");
      currentWaypointIndex = 0;
    }
    currentWaypoint = waypoints[static_cast<std::size_t>(currentWaypointIndex)];
  }
  StartRoutine(WaitForPlayer());
}

void ePlatform::StartRunning() {
  StartRoutine(WaitRoutine());
  StartRoutine(LateFixedUpdate());
}

// The rider list is polled five times a second, not every frame.
platform::Routine ePlatform::WaitForPlayer() {
  if (!waitForPlayer) {
    StartRunning();
    co_return;
  }
  while (triggerArea->empty()) co_await platform::Wait{kRiderPoll};
  StartRunning();
}

platform::Routine ePlatform::WaitRoutine() {
  for (;;) {
    if (isWaiting) {
      co_await platform::Wait{waitTime};
      isWaiting = false;
    }
    co_await platform::NextFrame{};
  }
}

// Moves once per physics step, after the step and its trigger reports, never per frame.
platform::Routine ePlatform::LateFixedUpdate() {
  co_await platform::Wait{startWaitTime};
  for (;;) {
    co_await platform::NextPhysicsStep{};
    MovePlatform();
  }
}

void ePlatform::MovePlatform() {
  if (waypoints.empty() || triggerArea->empty() || isWaiting) return;
  const platform::GameObject* target = currentWaypoint.get();
  if (!target) return;
  const glm::vec3 from = transform().position();
  const glm::vec3 offset = target->transform().position() - from;
  const glm::vec3 step = UnitOrZero(offset) * (movementSpeed * platform::Time::fixedDeltaTime());
  const float stepLength = glm::length(step);
  // Riders go where the platform goes, also on the step that ends exactly on a way point, so
  // they never slide on it.
  glm::vec3 moved = step;
  if (stepLength >= glm::length(offset) || stepLength == 0.0f) {
    moved = offset;
    transform().SetPosition(target->transform().position());
    UpdateWaypoint();
  } else {
    transform().SetPosition(from + step);
  }
  const auto& riders = triggerArea->riders();
  for (std::size_t i = 0; i < riders.size(); ++i) {
    platform::Rigidbody* body = riders[i].get();
    if (!body) continue;
    // A body inside with several colliders is listed once for each; it moves once.
    bool listedBefore = false;
    for (std::size_t j = 0; j < i && !listedBefore; ++j) listedBefore = riders[j].get() == body;
    if (!listedBefore) body->MovePosition(body->position() + moved);
  }
}

// The route is a cycle, last back to first.
void ePlatform::UpdateWaypoint() {
  const int count = static_cast<int>(waypoints.size());
  currentWaypointIndex += reverseDirection ? -1 : 1;
  if (currentWaypointIndex >= count) {
    currentWaypointIndex = 0;
  } else if (currentWaypointIndex < 0) {
    currentWaypointIndex = count - 1;
  }
  currentWaypoint = waypoints[static_cast<std::size_t>(currentWaypointIndex)];
  isWaiting = true;
}

void ePlatform::ResetPosAnim() {
  anim->Play("Relocate");
  Invoke(&ePlatform::ResetPos, kResetDelay);
}

// The way point being approached and a pause under way are kept: once released, the platform
// carries on from where its route was.
void ePlatform::ResetPos() {
  StopAllRoutines();
  transform().SetPosition(startPos);
  StartRoutine(WaitForPlayer());
}

PLATFORM_REGISTER_COMPONENT(ePlatform) {
  type.Field("anim", &ePlatform::anim)
      .Field("waitForPlayer", &ePlatform::waitForPlayer)
      .Field("movementSpeed", &ePlatform::movementSpeed).Min(0)
      .Field("startWaitTime", &ePlatform::startWaitTime).Min(0)
      .Field("reverseDirection", &ePlatform::reverseDirection)
      .Field("waitTime", &ePlatform::waitTime).Min(0)
      .Field("isWaiting", &ePlatform::isWaiting)
      .Field("r", &ePlatform::r)
      .Field("triggerArea", &ePlatform::triggerArea)
      .Field("waypoints", &ePlatform::waypoints)
      .Field("currentWaypointIndex", &ePlatform::currentWaypointIndex)
      .Field("currentWaypoint", &ePlatform::currentWaypoint)
      .Field("startPos", &ePlatform::startPos)
      .Op("MovePlatform", &ePlatform::MovePlatform)
      .Op("UpdateWaypoint", &ePlatform::UpdateWaypoint)
      .Op("ResetPosAnim", &ePlatform::ResetPosAnim)
      .Op("ResetPos", &ePlatform::ResetPos);
}

}  // namespace game
