#pragma once
// A test pusher for level makers: any body that runs into it is pushed along the line from the
// point of contact to the body's origin, harder the farther apart they are, and it says so in
// the log.
#include "platform/scene/Component.h"

namespace game {

class Testing : public platform::Component {
 public:
  static constexpr const char* kLogLine = "Pns";

  float force = 0.0f;

  void OnCollisionBegin(const platform::Collision& collision) override;
};

}  // namespace game
