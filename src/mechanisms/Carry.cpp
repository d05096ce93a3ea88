/*
 * Picks the character out of contacts, counts its contacts with a piece, and parents or unparents
 * its object.
 */
#include "mechanisms/Carry.h"

#include "platform/physics/Rigidbody.h"
#include "run/SceneNames.h"

namespace game::carry {

platform::GameObject* PlayerIn(const platform::Collision& collision) {
  // With a body present, the tag is read from the body's object, not from the part that was
  // touched.
  platform::GameObject* other =
      collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject;
  return other && other->CompareTag(names::kPlayerTag) ? other : nullptr;
}

void Attach(platform::GameObject& player, platform::Transform& piece) { player.transform().SetParent(&piece); }

void Detach(platform::GameObject& player, const platform::Transform& piece) {
  if (player.transform().parent() == &piece) player.transform().SetParent(nullptr);
}

platform::GameObject* PlayerContacts::Begin(const platform::Collision& collision) {
  platform::GameObject* player = PlayerIn(collision);
  if (player) ++count_;
  return player;
}

platform::GameObject* PlayerContacts::End(const platform::Collision& collision) {
  platform::GameObject* player = PlayerIn(collision);
  // An end with no counted begin still returns the character and keeps the count from going
  // negative.
  if (!player || count_ == 0) return player;
  --count_;
  // With two colliders touched, the first end leaves 1 and gives null; the second leaves 0 and
  // gives the character.
  return count_ == 0 ? player : nullptr;
}

}  // namespace game::carry
