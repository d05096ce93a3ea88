#pragma once
// A ferry that shuttles, every frame, between where it starts and its way point, for good once
// started: after `waitTime`, and with `waitForPlayer` only once something has landed on it. It
// turns by moving the way point object to the other end of the route, so the way point must be
// an object of its own, used by no other platform. With `shouldParent` it carries the character.
#include <glm/vec3.hpp>

#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "mechanisms/Carry.h"

namespace game {

class Transport : public platform::Component {
 public:
  float waitTime = 0.0f;
  float movSpeed = 0.0f;
  bool shouldParent = false;
  platform::Ref<platform::GameObject> wayPoint;
  bool shouldMove = false;
  glm::vec3 startPos{0.0f};
  glm::vec3 waypointStartPos{0.0f};
  bool waitForPlayer = false;

  void OnStart() override;
  void OnFrame() override;
  void OnCollisionBegin(const platform::Collision& collision) override;
  void OnCollisionEnd(const platform::Collision& collision) override;

  void Relocate();
  // Back to the start position; nothing else changes. For scene wiring: no death resets it.
  void ResetOnDeath();

 private:
  platform::Routine WaitTime();
  carry::PlayerContacts playerContacts_;
};

}  // namespace game
