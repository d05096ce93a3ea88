/*
 * Chases the way point object, which Relocate moves to the other end on arrival. Collisions set
 * the state OnFrame reads: `shouldMove` starts the motion and `playerInPlat` holds back the turn.
 * A death plays the clip, then ResetPos puts platform and way point back. OnStart has to store
 * both ends before that, as they are what gets written back.
 */
#include "mechanisms/eePlatform.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "mechanisms/Carry.h"
#include "mechanisms/Shuttle.h"

namespace game {

void eePlatform::OnEnable() { deathSubscription_.Enable(this, &eePlatform::ResetPosAnim); }
void eePlatform::OnDestroy() { deathSubscription_.Release(); }

void eePlatform::OnStart() {
  anim.Reset(&gameObject().RequireComponent<platform::Animation>());
  startPos = transform().position();
  waypointStartPos = wayPoint->transform().position();
}

void eePlatform::OnCollisionBegin(const platform::Collision& collision) {
  platform::GameObject* player = playerContacts_.Begin(collision);
  if (!player) return;
  player->transform().SetLocalScale(glm::vec3(1.0f));
  shouldMove = true;
  playerInPlat = true;
  carry::Attach(*player, transform());
}

void eePlatform::OnCollisionEnd(const platform::Collision& collision) {
  platform::GameObject* player = playerContacts_.End(collision);
  if (!player) return;
  carry::Detach(*player, transform());
  // `shouldMove` stays set: a shuttle holding at an end turns on its next frame.
  playerInPlat = false;
}

// With the character aboard it never turns: it runs on to the exact end and stays there.
void eePlatform::OnFrame() {
  if (!shouldMove) return;
  const glm::vec3 target = wayPoint->transform().position();
  transform().SetPosition(shuttle::MoveTowards(transform().position(), target, movSpeed * platform::Time::deltaTime()));
  if (shuttle::Close(transform().position(), target) && !playerInPlat) Relocate();
}

void eePlatform::Relocate() {
  platform::Transform& point = wayPoint->transform();
  if (!shuttle::Same(point.position(), startPos)) {
    point.SetPosition(startPos);
  } else if (!playerInPlat) {
    point.SetPosition(waypointStartPos);
  }
}

void eePlatform::ResetPosAnim() {
  anim->Play("Relocate");
  // `shouldMove` is untouched until ResetPos runs, so a moving shuttle travels on during the
  // delay.
  Invoke(&eePlatform::ResetPos, kResetDelay);
}

// The character's departure, not the reset, clears `playerInPlat`.
void eePlatform::ResetPos() {
  shouldMove = false;
  transform().SetPosition(startPos);
  // Otherwise a death on the return trip would leave the point at the start, and the next landing
  // would hold the character there.
  wayPoint->transform().SetPosition(waypointStartPos);
}

PLATFORM_REGISTER_COMPONENT(eePlatform) {
  type.Field("movSpeed", &eePlatform::movSpeed).Min(0)
      .Field("wayPoint", &eePlatform::wayPoint)
      .Field("startPos", &eePlatform::startPos)
      .Field("waypointStartPos", &eePlatform::waypointStartPos)
      .Field("shouldMove", &eePlatform::shouldMove)
      .Field("playerInPlat", &eePlatform::playerInPlat)
      .Field("anim", &eePlatform::anim)
      .Op("Relocate", &eePlatform::Relocate)
      .Op("ResetPosAnim", &eePlatform::ResetPosAnim)
      .Op("ResetPos", &eePlatform::ResetPos);
}

}  // namespace game
