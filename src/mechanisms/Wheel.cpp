#include "mechanisms/Wheel.h"

#include "platform/data/Registry.h"
#include "mechanisms/Carry.h"

namespace game {

// Level in the world: what its parent turns, it turns back before each step, and once more after
// the frame's work, so that it is also drawn level when its parent turns every frame.
void Wheel::Level() {
  const glm::quat level(1.0f, 0.0f, 0.0f, 0.0f);
  if (transform().rotation() != level) transform().SetRotation(level);
}

void Wheel::OnPhysicsStep() { Level(); }
void Wheel::OnAfterFrame() { Level(); }

void Wheel::OnCollisionBegin(const platform::Collision& collision) {
  if (platform::GameObject* player = playerContacts_.Begin(collision)) carry::Attach(*player, transform());
}

void Wheel::OnCollisionEnd(const platform::Collision& collision) {
  if (platform::GameObject* player = playerContacts_.End(collision)) carry::Detach(*player, transform());
}

PLATFORM_REGISTER_COMPONENT(Wheel) {}

}  // namespace game
