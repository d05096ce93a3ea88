#pragma once
// The star coin of a level: taking it marks the run's star, which a death before the next
// checkpoint takes away again; on every death the coin comes back to be taken again.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "run/EventManager.h"

namespace game {

class StarCoin : public platform::Component {
 public:
  static constexpr float kSpinDegreesPerFrame = 3.0f;

  // States "StarCoinAnim" (taken) and "ResetCoin" (back after a death).
  platform::Ref<platform::Animator> anim;
  // The visible model, the first child.
  platform::Ref<platform::GameObject> childFBX;

  // The coin carries its model as its first child, an animator and a sound.
  std::vector<std::string> SetupProblems() const override;
  void OnStart() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  void ResetCoin();
  platform::Animator& Anim();
  PlayerDeathSubscription deathSubscription_;
};

}  // namespace game
