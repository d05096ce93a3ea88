#pragma once
// Placed anywhere on a course that runs for two minutes instead of one.
#include "platform/scene/Component.h"

namespace game {

class AddToTime : public platform::Component {
 public:
  static constexpr float kExtendedTime = 120.0f;

  void OnStart() override;
};

}  // namespace game
