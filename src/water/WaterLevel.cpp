/*
 * Writes `moveLevel` into the scene's Water when the player enters; 0 halts the climb, and the
 * value holds until something else, such as a CheckPoint, sets another.
 */
#include "water/WaterLevel.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "run/SceneNames.h"
#include "water/Water.h"

namespace game {

void WaterLevel::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag(names::kPlayerTag)) return;
  platform::FindRequired(names::kWater).RequireComponent<Water>().moveSpeed = moveLevel;
}

PLATFORM_REGISTER_COMPONENT(WaterLevel) { type.Field("moveLevel", &WaterLevel::moveLevel).Min(0); }

}  // namespace game
