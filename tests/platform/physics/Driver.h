#pragma once
// A test component that sets its body's velocity every physics step, as a character controller
// does; `keepVertical` leaves the vertical part to gravity and contacts.
#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace physicstest {

class Driver : public platform::Component {
 public:
  glm::vec3 velocity{0.0f};
  bool keepVertical = false;
  void OnPhysicsStep() override;
};

}  // namespace physicstest
