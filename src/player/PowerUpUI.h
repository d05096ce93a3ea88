#pragma once
// The power-up display on "MessagesCanvas". So far it lights and dims the three green-coin
// slots; the timed messages come with the power-ups.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Image.h"

namespace game {

class PowerUpUI : public platform::Component {
 public:
  std::vector<platform::Ref<platform::Image>> greenCoinSprs;

  // 1 to 3 lights that slot; 0 dims all three.
  void GreenCoinActivation(int index);
};

}  // namespace game
