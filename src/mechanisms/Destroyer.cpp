/*
 * Destroys tagged objects as they enter a trigger volume.
 */
#include "mechanisms/Destroyer.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "run/SceneNames.h"

namespace game {

void Destroyer::OnTriggerEnter(platform::Collider& other) {
  // The tag is read from the entering collider's own object, not from its parent.
  platform::GameObject& entering = other.gameObject();
  if (entering.CompareTag(names::kObstacleTag)) platform::Destroy(&entering);
}

PLATFORM_REGISTER_COMPONENT(Destroyer) {}

}  // namespace game
