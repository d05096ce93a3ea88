#include "run/OutOfBounds.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "run/AudioManager.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

namespace {
// The water's death sound: leaving the course is the same death.
constexpr int kDeathSound = 1;
}  // namespace

void OutOfBounds::OnStart() { FindLevel(); }

void OutOfBounds::FindLevel() {
  manager_.Reset(&platform::FindRequired(names::kManager).RequireComponent<Manager>());
  audioManager_.Reset(&platform::FindRequired(names::kAudioManager).RequireComponent<AudioManager>());
}

platform::Bounds OutOfBounds::CourseBounds() {
  platform::Bounds course;
  for (const platform::Collider* c : platform::Engine::Current().Enabled<platform::Collider>()) {
    if (c->isTrigger || c->gameObject().destroyPending()) continue;
    if (const platform::Rigidbody* body = c->attachedRigidbody(); body && !body->isKinematic) continue;
    course.Encapsulate(c->worldBounds());
  }
  return course;
}

bool OutOfBounds::Outside(const platform::Bounds& course, const glm::vec3& p) const {
  if (course.empty()) return false;
  return p.y < course.min.y - fallDepth || p.x < course.min.x - sideMargin || p.x > course.max.x + sideMargin ||
         p.z < course.min.z - sideMargin || p.z > course.max.z + sideMargin;
}

// Checked before each step, as the water's contacts are reported once per step.
void OutOfBounds::OnPhysicsStep() {
  if (!manager_) FindLevel();
  // A run that is over holds the character where it stopped; a revive brings it back.
  if (manager_->timeOut || manager_->runFinished || !manager_->player) return;
  // Already dying (in the water, say) and carried on across by the stick until the respawn:
  // that is the one death it is.
  if (manager_->Dying()) return;
  const glm::vec3 p = manager_->player->transform().position();
  if (!builtBounds_ || builtBounds_->empty()) builtBounds_ = CourseBounds();
  // A platform that has carried its rider past the course as built still holds the rider.
  const bool outside = Outside(*builtBounds_, p) && Outside(CourseBounds(), p);
  if (!outside) {
    armed_ = true;
    return;
  }
  if (!armed_) return;
  armed_ = false;
  Kill();
}

void OutOfBounds::Kill() {
  audioManager_->PlaySFX(kDeathSound);
  if (auto* body = manager_->player->GetComponent<platform::Rigidbody>()) body->velocity = glm::vec3(0.0f);
  StartRoutine(manager_->PlayerDeath(DeathKind::Fall));
}

PLATFORM_REGISTER_COMPONENT(OutOfBounds) {
  type.Field("fallDepth", &OutOfBounds::fallDepth).Min(0).Field("sideMargin", &OutOfBounds::sideMargin).Min(0);
}

}  // namespace game
