#include "player/PowerUpUI.h"

#include "platform/data/Registry.h"

namespace game {

namespace {
const glm::vec4 kLit{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kDimmed{0.0f, 0.0f, 0.0f, 0.5f};
}  // namespace

void PowerUpUI::GreenCoinActivation(int index) {
  if (index == 0) {
    for (const auto& slot : greenCoinSprs) slot->color = kDimmed;
    return;
  }
  greenCoinSprs.at(static_cast<std::size_t>(index - 1))->color = kLit;
}

PLATFORM_REGISTER_COMPONENT(PowerUpUI) {
  type.Field("greenCoinSprs", &PowerUpUI::greenCoinSprs).Op("GreenCoinActivation", &PowerUpUI::GreenCoinActivation);
}

}  // namespace game
