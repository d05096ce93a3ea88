#pragma once
// What the two constant-rate rotators share: the hold before they start turning, and carrying
// the character (with `shouldParent`) while it touches the piece.
#include <glm/vec3.hpp>

#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "mechanisms/Carry.h"

namespace game {

class Spinner : public platform::Component {
 public:
  float waitTime = 0.0f;
  glm::vec3 direction{0.0f};
  bool shouldParent = false;
  bool shouldRotate = false;

  void OnStart() override;
  void OnCollisionBegin(const platform::Collision& collision) override;
  void OnCollisionEnd(const platform::Collision& collision) override;

 protected:
  // Only as a part of a rotator: data cannot place a Spinner of its own.
  Spinner() = default;

 private:
  platform::Routine WaitTime();
  carry::PlayerContacts playerContacts_;
};

}  // namespace game
