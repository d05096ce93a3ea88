#pragma once
// Bullet's world with one change to when contacts are found (module-internal). Bullet detects
// contacts at the poses before a step moves the bodies, so what it holds after the step says
// what touched then: a body that jumped clear still touches the ground, and one moving fast or
// sideways has its points dropped when they are re-measured at the new poses. We detect again
// at the poses after the step, so contacts and triggers report what touches now, whatever a
// body's velocity. The next step would find the very same contacts at the same poses, so it
// keeps them instead, unless something was moved, added or removed in between.
#include <btBulletDynamicsCommon.h>

namespace platform {

class SteppedWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Finds the contacts at the current poses; the step's speculative contacts for fast bodies
  // (found along their sweep, not touching) are let go first, as the next step makes its own.
  void DetectContactsNow();
  // A pose, a shape or the set of objects changed since the last detection.
  void PosesChanged() { contactsCurrent_ = false; }

  void performDiscreteCollisionDetection() override;

 private:
  bool contactsCurrent_ = false;
};

}  // namespace platform
