#include "mechanisms/LookAtPly.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "run/SceneNames.h"

namespace game {

// A course is built apart from the scene and cannot name the character, so a piece inside one
// leaves its target empty and gets the character here.
void LookAtPly::OnStart() {
  if (!target) target.Reset(&platform::FindRequired(names::kPlayerPrefab));
}

// A target that is gone, or right on top of it, leaves it facing where it faced.
void LookAtPly::OnFrame() {
  const platform::GameObject* followed = target.get();
  if (!followed) return;
  const glm::vec3 toTarget = followed->transform().position() - transform().position();
  if (glm::length(toTarget) < 1e-6f) return;
  const glm::quat desired = platform::LookRotation(toTarget);
  const float t = std::clamp(platform::Time::deltaTime() * damping, 0.0f, 1.0f);
  transform().SetRotation(glm::slerp(transform().rotation(), desired, t));
}

PLATFORM_REGISTER_COMPONENT(LookAtPly) {
  type.Field("target", &LookAtPly::target).Field("damping", &LookAtPly::damping).Min(0);
}

}  // namespace game
