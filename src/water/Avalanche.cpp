/*
 * Builds the opening layout of a level whose water stands still, and puts its moving hazard back
 * after a death. OnCreate stores the water reference that ResetLevel later reads; OnEnable ties
 * ResetLevel to the player's death and OnDestroy lets go of it. ResetLevel itself only lowers the
 * water, leaving the hazard to a routine that waits first.
 */
#include "water/Avalanche.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/WaypointMover.h"
#include "platform/render/Camera.h"
#include "run/SceneNames.h"
#include "water/Water.h"

namespace game {

namespace {
const glm::vec3 kPlayerStart{0.0f, 250.0f, 0.0f};
const glm::vec3 kWaterParking{-1000.0f, 0.0f, -193.0f};
const glm::vec3 kSpikeStart{97.0f, 285.0f, 0.0f};
}  // namespace

// Runs while the manager builds the course, before it records the first respawn point.
void Avalanche::OnCreate() {
  platform::FindRequired(names::kPlayerPrefab).transform().SetPosition(kPlayerStart);
  water.Reset(&platform::FindRequired(names::kWater));
  // Only the Water component goes off, so climbing and following stop while the object stays in
  // the scene.
  water->RequireComponent<Water>().SetEnabled(false);
  water->transform().SetPosition(kWaterParking);
  platform::FindRequired(names::kCamera).RequireComponent<platform::Camera>().fieldOfView = kFieldOfView;
}

void Avalanche::OnEnable() { deathSubscription_.Enable(this, &Avalanche::ResetLevel); }
void Avalanche::OnDestroy() { deathSubscription_.Release(); }

void Avalanche::ResetLevel() {
  const glm::vec3 parked = water->transform().position();
  water->transform().SetPosition({parked.x, 0.0f, parked.z});
  StartRoutine(ResetSpike());
}

platform::Routine Avalanche::ResetSpike() {
  co_await platform::Wait{kSpikeResetDelay};
  platform::GameObject& spiky = platform::FindRequired(names::kSpiky);
  spiky.transform().SetPosition(kSpikeStart);
  // Without a new target the platform would leave its start towards whichever waypoint it was
  // bound for at the death.
  spiky.RequireComponent<platform::WaypointMover>().SetTarget(1);
}

PLATFORM_REGISTER_COMPONENT(Avalanche) {
  type.Field("water", &Avalanche::water).Op("ResetLevel", &Avalanche::ResetLevel);
}

}  // namespace game
