#pragma once
// The finish line: the character crossing it ends the run well and plays the jingle.
#include "platform/scene/Component.h"

namespace game {

class FinishRun : public platform::Component {
 public:
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
