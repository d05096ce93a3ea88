#pragma once
// A fan blowing upward: a character that enters its air column is lifted once, by a change of
// upward speed that ignores its mass. Staying in the column does nothing more; re-entering lifts
// again.
#include "platform/scene/Component.h"

namespace game {

class Fann : public platform::Component {
 public:
  // The lift is `thrust` times this, in units per second.
  static constexpr float kLiftScale = 100.0f;

  float thrust = 0.0f;

  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
