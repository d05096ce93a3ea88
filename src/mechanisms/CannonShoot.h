#pragma once
// A cannon that fires on a fixed rhythm for as long as it exists: the firing animation, 0.12 s
// later a muzzle burst and a bullet flying along the cannon's negative local x axis, gone
// `destroyTime` seconds later. Deaths do not interrupt it; a time scale of 0 holds it.
#include "mechanisms/LiveProjectiles.h"
#include "platform/animation/Animator.h"
#include "platform/core/Routine.h"
#include "platform/data/ValueCodec.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Component.h"

namespace game {

class CannonShoot : public platform::Component {
 public:
  static constexpr const char* kShotState = "CannonShotAnim";
  // From the start of the firing animation to the bullet leaving the muzzle.
  static constexpr float kAimTime = 0.12f;
  // A bullet flies at `bulletSpeed` times this, in units per second.
  static constexpr float kSpeedScale = 10.0f;

  float bulletSpeed = 20.0f;
  float destroyTime = 3.0f;
  platform::Ref<platform::ParticleSystem> part;
  platform::PrefabRef bulletPrefab;
  float waitTime = 2.0f;
  float startWaitTime = 0.0f;
  platform::Ref<platform::Animator> anim;

  std::vector<std::string> SetupProblems() const override;
  void OnStart() override;

 private:
  platform::Routine Shoot();
  void Fire();
  LiveProjectiles bullets_;
};

}  // namespace game
