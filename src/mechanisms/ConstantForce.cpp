#include "mechanisms/ConstantForce.h"

#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerMov.h"
#include "run/SceneNames.h"

namespace game {

void ConstantForce::OnTriggerStay(platform::Collider& other) {
  platform::GameObject& inside = other.gameObject();
  const bool player = inside.CompareTag(names::kPlayerTag);
  if (player && toPlayer) inside.RequireComponent<PlayerMov>().externalForce += direction;
  if (player || !toAsset) return;
  // Only a body of its own is pushed: a part of a larger body is moved through that body.
  if (platform::Rigidbody* body = inside.GetComponent<platform::Rigidbody>()) body->velocity += direction;
}

PLATFORM_REGISTER_COMPONENT(ConstantForce) {
  type.Field("direction", &ConstantForce::direction)
      .Field("toPlayer", &ConstantForce::toPlayer)
      .Field("toAsset", &ConstantForce::toAsset);
}

}  // namespace game
