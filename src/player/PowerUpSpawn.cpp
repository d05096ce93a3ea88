/*
 * Asks the run manager for a power-up at this object's position, then destroys the object, so the
 * marker serves once.
 */
#include "player/PowerUpSpawn.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

void PowerUpSpawn::OnStart() {
  platform::FindRequired(names::kManager).RequireComponent<Manager>().SpawnPowerUp(transform().position());
  platform::Destroy(&gameObject());
}

PLATFORM_REGISTER_COMPONENT(PowerUpSpawn) {}

}  // namespace game
