#include "run/CameraFollower.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

void CameraFollower::OnStart() {
  transform().SetParent(nullptr, true);
  target_Offset = transform().position() - target->transform().position();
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
      .Field("movSpeed", &CameraFollower::movSpeed)
      .Field("target_Offset", &CameraFollower::target_Offset);
}

}  // namespace game
