#include "run/CameraFollower.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

// Taken when the scene is built, before the level's course is: a course's set-up may move the
// character (an avalanche start high up), and the offset is the one the scene was laid out with.
void CameraFollower::OnCreate() {
  target_Offset = transform().position() - target->transform().position();
}

void CameraFollower::OnStart() {
  transform().SetParent(nullptr, true);
  // A respawn before the first checkpoint restores the offset the scene was laid out with.
  platform::FindRequired(names::kManager).RequireComponent<Manager>().camOffset = target_Offset;
}

void CameraFollower::OnFrame() {
  platform::GameObject* followed = target.get();
  if (!followed) return;
  const glm::vec3 desired = followed->transform().position() + target_Offset;
  const float t = std::clamp(movSpeed * platform::Time::deltaTime(), 0.0f, 1.0f);
  const glm::vec3 position = transform().position();
  transform().SetPosition(position + (desired - position) * t);
}

PLATFORM_REGISTER_COMPONENT(CameraFollower) {
  type.Field("target", &CameraFollower::target)
      .Field("movSpeed", &CameraFollower::movSpeed).Min(0)
      .Field("target_Offset", &CameraFollower::target_Offset);
}

}  // namespace game
