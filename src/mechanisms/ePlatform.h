#pragma once
// A kinematic platform that travels a cycle of way points, pausing at each, and takes along the
// bodies in its rider volume. It runs only while someone rides it (it stops in mid-air when the
// character jumps off), may hold its first departure until a rider arrives, and goes back to its
// start after a death, once its "Relocate" clip has played.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/animation/Animation.h"
#include "platform/core/Routine.h"
#include "platform/physics/RiderVolume.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "run/EventManager.h"

namespace game {

class ePlatform : public platform::Component {
 public:
  static constexpr float kRiderPoll = 0.2f;
  static constexpr float kResetDelay = 0.5f;

  platform::Ref<platform::Animation> anim;
  bool waitForPlayer = true;
  float movementSpeed = 10.0f;
  float startWaitTime = 0.0f;
  bool reverseDirection = false;
  float waitTime = 1.0f;
  bool isWaiting = false;
  platform::Ref<platform::Rigidbody> r;
  platform::Ref<platform::RiderVolume> triggerArea;
  std::vector<platform::Ref<platform::GameObject>> waypoints;
  int currentWaypointIndex = 0;
  platform::Ref<platform::GameObject> currentWaypoint;
  glm::vec3 startPos{0.0f};

  void OnEnable() override;
  void OnStart() override;
  void OnDestroy() override;

  void MovePlatform();
  void UpdateWaypoint();
  void ResetPosAnim();
  void ResetPos();

 private:
  platform::Routine WaitForPlayer();
  platform::Routine WaitRoutine();
  platform::Routine LateFixedUpdate();
  void StartRunning();

  PlayerDeathSubscription deathSubscription_;
};

}  // namespace game
