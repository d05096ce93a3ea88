#pragma once
// Marks a skin model (in the shop's showcase) with whether the player owns it.
#include "platform/scene/Component.h"

namespace game {

class Skin : public platform::Component {
 public:
  bool unlocked = false;
};

}  // namespace game
