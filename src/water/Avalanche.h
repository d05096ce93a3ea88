#pragma once
// The set-up of a level without rising water: places the character high up, parks the water
// out of the way, narrows the camera and, on every death, sends the spiked platform round again.
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "run/EventManager.h"

namespace game {

class Avalanche : public platform::Component {
 public:
  static constexpr float kSpikeResetDelay = 0.5f;
  static constexpr float kFieldOfView = 24.0f;

  platform::Ref<platform::GameObject> water;

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;
  void ResetLevel();

 private:
  platform::Routine ResetSpike();
  PlayerDeathSubscription deathSubscription_;
};

}  // namespace game
