/*
 * Adds a turn scaled by frame time while the inherited `shouldRotate` is set; a `direction.y` of 3
 * gives 120 degrees a second.
 */
#include "mechanisms/Rotator.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace game {

void Rotator::OnFrame() {
  if (shouldRotate) transform().Rotate(direction * (platform::Time::deltaTime() * kDegreesPerUnit));
}

PLATFORM_REGISTER_COMPONENT(Rotator) { type.Inherit("Spinner"); }

}  // namespace game
