#include "run/RunFeedback.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/ui/Text.h"
#include "player/PlayerMov.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

namespace {

// Where the dust of a landing rises: the character's feet, below its middle.
constexpr float kFeet = 0.9f;
// A landing is over once the body falls slower than this.
constexpr float kLandedSpeed = 1.0f;

}  // namespace

int RunFeedback::PickUps(const PlayerMov& player) {
  return player.totalCoins + player.greenCoins + player.numPowerUps + (player.starCoinPicked ? 1 : 0);
}

void RunFeedback::OnStart() {
  manager_.Reset(&platform::FindRequired(names::kManager).RequireComponent<Manager>());
  platform::GameObject& character = platform::FindRequired(names::kPlayerPrefab);
  player_.Reset(&character.RequireComponent<PlayerMov>());
  body_.Reset(&character.RequireComponent<platform::Rigidbody>());
  pickUps_ = PickUps(*player_);
  finished_ = manager_->runFinished;
  if (const platform::Text* timer = manager_->timerText.get()) timerScale_ = timer->transform().localScale();
}

// After the frame's work, so each change is seen in the frame it happens.
void RunFeedback::OnAfterFrame() {
  const PlayerMov* player = player_.get();
  const Manager* manager = manager_.get();
  if (!player || !manager) return;
  const glm::vec3 at = player->transform().position();
  WatchPickUps(*player, at);
  WatchLanding(at);
  WatchFinish(*manager, at);
  PulseTimer(*manager);
}

void RunFeedback::BurstAt(const platform::Ref<platform::ParticleSystem>& burst, const glm::vec3& at) {
  platform::ParticleSystem* p = burst.get();
  if (!p) return;
  p->transform().SetPosition(at);
  p->Emit(p->burstCount);
}

// Only a rise is a pick-up: a death or a revive takes some back.
void RunFeedback::WatchPickUps(const PlayerMov& player, const glm::vec3& at) {
  const int now = PickUps(player);
  if (now > pickUps_) BurstAt(pop, at);
  pickUps_ = now;
}

// A fall ends over a frame or two as the body meets the ground: what counts is the fastest it
// fell since it last stood still.
void RunFeedback::WatchLanding(const glm::vec3& at) {
  const platform::Rigidbody* body = body_.get();
  if (!body) return;
  const float vertical = body->velocity.y;
  if (vertical < -kLandedSpeed) {
    fastestFall_ = std::min(fastestFall_, vertical);
    return;
  }
  if (fastestFall_ < -kLandingSpeed) BurstAt(puff, at - glm::vec3(0.0f, kFeet, 0.0f));
  fastestFall_ = 0.0f;
}

void RunFeedback::WatchFinish(const Manager& manager, const glm::vec3& at) {
  if (manager.runFinished && !finished_) BurstAt(confetti, at);
  finished_ = manager.runFinished;
}

// The timer grows and shrinks while the manager shows it in its warning colour, and is put
// back to its own size once the warning is over.
void RunFeedback::PulseTimer(const Manager& manager) {
  platform::Text* timer = manager.timerText.get();
  if (!timer) return;
  const bool warning = manager.timer < Manager::kWarningTime && manager.shouldCount;
  if (warning) {
    const float beat = std::abs(std::sin(glm::pi<float>() * kPulseRate * platform::Time::timeSinceLevelLoad()));
    timer->transform().SetLocalScale(timerScale_ * (1.0f + kPulseGrowth * beat));
  } else if (pulsing_) {
    timer->transform().SetLocalScale(timerScale_);
  }
  pulsing_ = warning;
}

PLATFORM_REGISTER_COMPONENT(RunFeedback) {
  type.Field("pop", &RunFeedback::pop)
      .Field("puff", &RunFeedback::puff)
      .Field("confetti", &RunFeedback::confetti);
}

}  // namespace game
