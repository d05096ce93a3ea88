#pragma once
// Moves its object through an ordered list of way points (their world positions) at `speed`,
// pausing `waitTime` at each one, once per physics step. With `loop` it starts over after the
// last; otherwise it stops there. A kinematic Rigidbody on the object is moved through the
// physics world, so it carries and pushes bodies; otherwise the transform is placed directly.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class WaypointMover : public Component {
 public:
  std::vector<Ref<GameObject>> waypoints;
  float speed = 2.0f;
  float waitTime = 0.0f;
  bool loop = true;
  int targetIndex = 0;  // the way point being approached

  const std::vector<Ref<GameObject>>& Waypoints() const { return waypoints; }
  // Heads for way point `index` from wherever the object is now, then carries on from there.
  void SetTarget(int index);
  bool arrived() const { return finished_; }

  void OnPhysicsStep() override;

 private:
  void Advance();
  float waited_ = 0.0f;
  bool waiting_ = false;
  bool finished_ = false;
};

}  // namespace platform
