#pragma once
// Bullet's world with two changes (module-internal): when contacts are found, and how the solver
// sees the contacts of bodies that slide along walls (WallContacts). Bullet detects contacts at
// the poses before a step moves the bodies, so what it holds after the step says what touched
// then: a body that jumped clear still touches the ground, and one moving fast or sideways has
// its points dropped when they are re-measured at the new poses. We detect again at the poses
// after the step, so contacts and triggers report what touches now, whatever a body's velocity.
// The next step would find the very same contacts at the same poses, so it keeps them instead,
// unless something was moved, added or removed in between.
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/WallContacts.h"

namespace platform {

class SteppedWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Finds the contacts at the current poses; the step's speculative contacts for fast bodies
  // (found along their sweep, not touching) are let go first, as the next step makes its own.
  void DetectContactsNow();
  // The same after a step, told whether any body is awake. With none awake and nothing moved,
  // added or removed by hand since the last detection, no pair would be looked at (Bullet's
  // narrow phase passes over pairs whose sides all sleep): only the broadphase is kept in step.
  void DetectContactsAfterStep(bool anyBodyAwake);
  // A pose, a shape or the set of objects changed since the last detection.
  void PosesChanged() {
    contactsCurrent_ = false;
    changedByHand_ = true;
  }
  // The manifolds of the pairs with an awake side as the last detection above left them, in
  // the dispatcher's order, until the world next changes. Those of sleeping pairs are left as
  // they were; a level at rest holds thousands, and reading them all each step costs much.
  const std::vector<btPersistentManifold*>& awakeManifolds() const { return awake_; }

  // The bodies that slide along steep surfaces rather than being held by them.
  WallContacts& walls() { return walls_; }

  void performDiscreteCollisionDetection() override;
  void solveConstraints(btContactSolverInfo& info) override;

 private:
  void DispatchNotingAwake();
  void InDispatcherOrder();

  bool contactsCurrent_ = false;
  bool changedByHand_ = true;
  std::vector<btPersistentManifold*> awake_;
  std::vector<btPersistentManifold*> slots_;  // by place in the dispatcher's list
  btManifoldArray scratch_;
  WallContacts walls_;
};

}  // namespace platform
