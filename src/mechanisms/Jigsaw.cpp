/*
 * Eases its object's rotation toward identity every frame.
 */
#include "mechanisms/Jigsaw.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace game {

void Jigsaw::OnFrame() {
  // Capped at 1 so a long frame ends upright, not beyond; 0.02 s closes 2% of the angle.
  const float t = std::clamp(platform::Time::deltaTime(), 0.0f, 1.0f);
  transform().SetRotation(glm::slerp(transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), t));
}

PLATFORM_REGISTER_COMPONENT(Jigsaw) {}

}  // namespace game
