#pragma once
// A carrier seat that stays level whatever its parent does (the seat of a turning wheel), and
// always carries the character while the two touch.
#include "platform/scene/Component.h"
#include "mechanisms/Carry.h"

namespace game {

class Wheel : public platform::Component {
 public:
  void OnPhysicsStep() override;
  void OnAfterFrame() override;
  void OnCollisionBegin(const platform::Collision& collision) override;
  void OnCollisionEnd(const platform::Collision& collision) override;

 private:
  void Level();
  carry::PlayerContacts playerContacts_;
};

}  // namespace game
