#pragma once
// A bumper: the character that runs into it is knocked away horizontally, out from the point of
// contact, through the controller's external push (which then dies away on its own).
#include "platform/scene/Component.h"

namespace game {

class AudioManager;

class Push : public platform::Component {
 public:
  // A thrust or slot of 0 in the data means these.
  static constexpr float kDefaultThrust = 100.0f;
  static constexpr int kDefaultSound = 2;

  float thrust = 0.0f;
  int audioToPlay = 0;
  platform::Ref<AudioManager> audioManager;

  void OnStart() override;
  void OnCollisionBegin(const platform::Collision& collision) override;

 private:
  void PlaySound();
};

}  // namespace game
