#pragma once
// Turns its kinematic body through the physics world every physics step, at `direction` degrees
// a second about the body's own axes, once `waitTime` has passed; what stands on it is pushed
// and, with `shouldParent`, carried round. Keeps turning through deaths.
#include "platform/physics/Rigidbody.h"
#include "mechanisms/Spinner.h"

namespace game {

class RotatorRb : public Spinner {
 public:
  platform::Ref<platform::Rigidbody> rb;

  void OnStart() override;
  void OnPhysicsStep() override;
};

}  // namespace game
