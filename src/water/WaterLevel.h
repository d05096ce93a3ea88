#pragma once
// A volume that sets the water's climbing speed every time the character enters it.
#include "platform/scene/Component.h"

namespace game {

class WaterLevel : public platform::Component {
 public:
  float moveLevel = 0.0f;

  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
