/*
 * Moves the platform towards the way point object and, on arrival, has Relocate put that object at
 * the opposite end, so no direction flag is kept. OnStart must record both ends first, since
 * Relocate chooses between them. Two holds gate the motion: `shouldMove`, released by the delay,
 * and `waitForPlayer`, released by a landing.
 */
#include "mechanisms/Transport.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "mechanisms/Carry.h"
#include "mechanisms/Shuttle.h"

namespace game {

void Transport::OnStart() {
  shouldMove = false;
  startPos = transform().position();
  waypointStartPos = wayPoint->transform().position();
  if (waitTime == 0.0f) {
    shouldMove = true;
  } else {
    StartRoutine(WaitTime());
  }
}

platform::Routine Transport::WaitTime() {
  co_await platform::Wait{waitTime};
  shouldMove = true;
}

void Transport::OnFrame() {
  // A landing during the delay clears `waitForPlayer`, yet the ferry still waits for `shouldMove`.
  if (!shouldMove || waitForPlayer) return;
  const glm::vec3 target = wayPoint->transform().position();
  transform().SetPosition(shuttle::MoveTowards(transform().position(), target, movSpeed * platform::Time::deltaTime()));
  if (shuttle::Close(transform().position(), target)) Relocate();
}

void Transport::Relocate() {
  platform::Transform& point = wayPoint->transform();
  // With ends at x 0 and 10, arrival at 10 moves the point to 0; arrival at 0 finds it at
  // `startPos` and moves it back to 10.
  point.SetPosition(shuttle::Same(point.position(), startPos) ? waypointStartPos : startPos);
}

// Any body's landing releases the hold, tagged or not.
void Transport::OnCollisionBegin(const platform::Collision& collision) {
  waitForPlayer = false;
  platform::GameObject* player = playerContacts_.Begin(collision);
  if (player && shouldParent) carry::Attach(*player, transform());
}

void Transport::OnCollisionEnd(const platform::Collision& collision) {
  platform::GameObject* player = playerContacts_.End(collision);
  if (player && shouldParent) carry::Detach(*player, transform());
}

// On a return trip the point already lies at `startPos`, so the next moving frame counts as an
// arrival and turns the ferry outwards.
void Transport::ResetOnDeath() { transform().SetPosition(startPos); }

PLATFORM_REGISTER_COMPONENT(Transport) {
  type.Field("waitTime", &Transport::waitTime).Min(0)
      .Field("movSpeed", &Transport::movSpeed).Min(0)
      .Field("shouldParent", &Transport::shouldParent)
      .Field("wayPoint", &Transport::wayPoint)
      .Field("shouldMove", &Transport::shouldMove)
      .Field("startPos", &Transport::startPos)
      .Field("waypointStartPos", &Transport::waypointStartPos)
      .Field("waitForPlayer", &Transport::waitForPlayer)
      .Op("Relocate", &Transport::Relocate)
      .Op("ResetOnDeath", &Transport::ResetOnDeath);
}

}  // namespace game
