#pragma once
// A camera side-changer: the first time the character passes through, the follow camera's
// offset swings 30 units along z (toward +z when `left`); whatever passes first spends the
// volume, and a death re-arms it. The death sequence itself puts the offset back.
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"
#include "run/EventManager.h"

namespace game {

class ChangeSide : public platform::Component {
 public:
  static constexpr float kSideShift = 30.0f;

  bool left = true;
  platform::Ref<platform::Collider> col;
  float offset = kSideShift;

  void OnStart() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  // The death handler.
  void ResetCol();
  platform::Collider& Volume();
  PlayerDeathSubscription deathSubscription_;
};

}  // namespace game
