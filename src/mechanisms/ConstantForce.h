#pragma once
// A wind volume: every physics step, each body inside it is pushed by `direction` — the
// character through its controller's external push (which dies away once it leaves), any other
// body straight onto its velocity. Each flag switches one kind on.
#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace game {

class ConstantForce : public platform::Component {
 public:
  glm::vec3 direction{0.0f};
  bool toPlayer = false;
  bool toAsset = false;

  void OnTriggerStay(platform::Collider& other) override;
};

}  // namespace game
