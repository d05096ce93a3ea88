#include "mechanisms/Wheel.h"

#include "platform/data/Registry.h"
#include "mechanisms/Carry.h"

namespace game {

// Level in the world: what its parent turns, it turns back before each step.
void Wheel::OnPhysicsStep() {
  const glm::quat level(1.0f, 0.0f, 0.0f, 0.0f);
  if (transform().rotation() != level) transform().SetRotation(level);
}

void Wheel::OnCollisionBegin(const platform::Collision& collision) {
  if (platform::GameObject* player = playerContacts_.Begin(collision)) carry::Attach(*player, transform());
}

void Wheel::OnCollisionEnd(const platform::Collision& collision) {
  if (platform::GameObject* player = playerContacts_.End(collision)) carry::Detach(*player, transform());
}

PLATFORM_REGISTER_COMPONENT(Wheel) {}

}  // namespace game
