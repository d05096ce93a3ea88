#pragma once
// A hazard that kills on touch: the character that runs into it dies through the run manager's
// death sequence, with the death sound. It keeps the velocity it had; the sequence moves it back.
#include "platform/scene/Component.h"

namespace game {

class AudioManager;
class Manager;

class Spike : public platform::Component {
 public:
  static constexpr int kDeathSound = 1;

  platform::Ref<Manager> managerCS;
  platform::Ref<AudioManager> audioMan;

  void OnStart() override;
  void OnCollisionBegin(const platform::Collision& collision) override;

 private:
  void FindLevel();
};

}  // namespace game
