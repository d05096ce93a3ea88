/*
 * Moves the water in one of two modes picked each frame by `shouldMove`: climbing beneath the
 * player, or gliding to `targetPos`. RePosition starts a glide and the glide itself hands back to
 * the climb on arrival. Contact is handled apart from movement, so the water kills in either mode.
 */
#include "water/Water.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "run/AudioManager.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

namespace {
constexpr int kDeathSound = 1;
}

void Water::OnStart() {
  FindAudioManager();
  // Starting overwrites whatever speed and mode were set before it.
  moveSpeed = 5.0f;
  shouldMove = true;
}

void Water::FindAudioManager() {
  audioManager.Reset(&platform::FindRequired(names::kAudioManager).RequireComponent<AudioManager>());
}

void Water::OnFrame() {
  if (shouldMove) {
    Climb();
  } else {
    Glide();
  }
}

void Water::Climb() {
  const glm::vec3 followed = player->transform().position();
  // At speed 5 and a frame of 0.02 s the rise is 0.01 units.
  const float rise = moveSpeed * platform::Time::deltaTime() / 10.0f;
  transform().SetPosition({followed.x, transform().position().y + rise, followed.z});
}

// An exponential approach; the position is not snapped, the climb goes on from where it got to.
void Water::Glide() {
  const glm::vec3 position = transform().position();
  if (glm::distance(position, targetPos) > kArriveDistance) {
    // A 0.02 s frame covers a tenth of the remaining way, 10 units becoming 9. The clamp makes
    // frames beyond 0.2 s land on the target instead of overshooting.
    const float t = std::clamp(kGlideRate * platform::Time::deltaTime(), 0.0f, 1.0f);
    transform().SetPosition(position + (targetPos - position) * t);
  } else {
    shouldMove = true;
  }
}

void Water::OnTriggerEnter(platform::Collider& other) {
  platform::GameObject& entering = other.gameObject();
  if (entering.CompareTag(names::kObstacleTag)) platform::Destroy(&entering, kDebrisDelay);
  if (entering.CompareTag(names::kPlayerTag)) {
    // A water switched off before its first frame (a level that parks it) never started, and
    // still kills.
    if (!audioManager) FindAudioManager();
    audioManager->PlaySFX(kDeathSound);
    // A collider may have no rigidbody; the death still runs.
    if (platform::Rigidbody* body = other.attachedRigidbody()) body->velocity = glm::vec3(0.0f);
    StartRoutine(manager->RequireComponent<Manager>().PlayerDeath(DeathKind::Water));
  }
}

void Water::RePosition(glm::vec3 newPos) {
  // Nothing moves until the next frame, and a call during a glide simply redirects it.
  targetPos = newPos;
  shouldMove = false;
}

PLATFORM_REGISTER_COMPONENT(Water) {
  type.Field("moveSpeed", &Water::moveSpeed).Min(0)
      .Field("player", &Water::player)
      .Field("manager", &Water::manager)
      .Field("shouldMove", &Water::shouldMove)
      .Field("targetPos", &Water::targetPos)
      .Field("audioManager", &Water::audioManager);
}

}  // namespace game
