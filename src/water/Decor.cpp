/*
 * Reads the water's height once and adds a fixed offset, keeping x and z: water at -20 puts the
 * decoration at -12.
 */
#include "water/Decor.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "run/SceneNames.h"

namespace game {

void Decor::OnStart() {
  waterPrefab.Reset(&platform::FindRequired(names::kWater));
  const glm::vec3 own = transform().position();
  transform().SetPosition({own.x, waterPrefab->transform().position().y + kHeightAboveWater, own.z});
}

PLATFORM_REGISTER_COMPONENT(Decor) { type.Field("waterPrefab", &Decor::waterPrefab); }

}  // namespace game
