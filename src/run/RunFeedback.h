#pragma once
// The answer a player sees to what happens in a run, drawn around the run and never part of
// it: a pop where the character picks something up, a puff of dust where it lands from a fall,
// the timer beating while it shows its warning colour, and confetti at the finish (a death is
// shown by DeathFeedback). It only watches the run (the character's counts, its body's fall,
// the manager's timer and finish) and changes nothing of it.
#include <glm/vec3.hpp>

#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Component.h"

namespace game {

class Manager;
class PlayerMov;

class RunFeedback : public platform::Component {
 public:
  // A landing counts after a fall faster than this (units a second), so steps and small hops
  // raise no dust.
  static constexpr float kLandingSpeed = 12.0f;
  // The timer's beat in its warning colour: beats a second, and how much it grows at the peak.
  static constexpr float kPulseRate = 2.0f;
  static constexpr float kPulseGrowth = 0.18f;

  platform::Ref<platform::ParticleSystem> pop;
  platform::Ref<platform::ParticleSystem> puff;
  platform::Ref<platform::ParticleSystem> confetti;

  void OnStart() override;
  void OnAfterFrame() override;

  // How many pick-ups of any kind the character holds now.
  static int PickUps(const PlayerMov& player);

 private:
  static void BurstAt(const platform::Ref<platform::ParticleSystem>& burst, const glm::vec3& at);
  void WatchPickUps(const PlayerMov& player, const glm::vec3& at);
  void WatchLanding(const glm::vec3& at);
  void WatchFinish(const Manager& manager, const glm::vec3& at);
  void PulseTimer(const Manager& manager);

  platform::Ref<Manager> manager_;
  platform::Ref<PlayerMov> player_;
  platform::Ref<platform::Rigidbody> body_;
  int pickUps_ = 0;
  bool finished_ = false;
  // The fastest downward speed (negative) since the body last stood still.
  float fastestFall_ = 0.0f;
  glm::vec3 timerScale_{1.0f};
  bool pulsing_ = false;
};

}  // namespace game
