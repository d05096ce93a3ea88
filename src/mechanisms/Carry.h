#pragma once
// How the carrying pieces take the character along: while the two touch, the character's object
// is a child of the piece, so whatever moves the piece moves it too.
#include "platform/physics/Collision.h"
#include "platform/scene/GameObject.h"

namespace game::carry {

// The object of the other body of the contact, when it is the character (tagged "Player").
platform::GameObject* PlayerIn(const platform::Collision& collision);
// The character becomes a child of the piece, keeping its world pose.
void Attach(platform::GameObject& player, platform::Transform& piece);
// The character goes back to the top level, keeping its world pose; only while it still rides
// this piece, so a carrier it has stepped onto meanwhile keeps it.
void Detach(platform::GameObject& player, const platform::Transform& piece);

// The character's contacts with one piece. A piece built of several colliders reports a contact
// for each; the character has left it only when the last of them has ended.
class PlayerContacts {
 public:
  // The character, when this contact is with it.
  platform::GameObject* Begin(const platform::Collision& collision);
  // The character, when this was its last contact with the piece.
  platform::GameObject* End(const platform::Collision& collision);
  bool touching() const { return count_ > 0; }

 private:
  int count_ = 0;
};

}  // namespace game::carry
