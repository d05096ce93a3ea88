#pragma once
// A small copy of a pick-up's HUD icon that flies from where the character took it to the
// icon's place on the HUD, so the eye follows the coin into its counter. A coin flies to the
// coin icon, a green coin to its slot, the star coin to the star. It only watches the
// character's counts and moves its own icons, drawn from a fixed pool: a pick-up while every
// icon is in the air shows no flight, and nothing of the run changes.
#include <array>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/Image.h"

namespace platform {
class Canvas;
}

namespace game {

class PlayerMov;

class PickUpFlight : public platform::Component {
 public:
  // How long a flight takes; the icon speeds up on its way, like something drawn in.
  static constexpr float kFlightSeconds = 0.45f;
  static constexpr int kMaxFlights = 4;

  // The pool of flying icons, on a screen canvas; more than kMaxFlights are not used.
  std::vector<platform::Ref<platform::Image>> icons;
  platform::Ref<platform::Image> coinSlot;
  // The green coins' slots, the first for the first green coin of the run.
  std::vector<platform::Ref<platform::Image>> greenCoinSlots;
  platform::Ref<platform::Image> starCoinSlot;

  void OnStart() override;
  void OnAfterFrame() override;

  // Whether the icon at this place of the pool is in the air.
  bool Flying(int icon) const;

 private:
  struct Flight {
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    float age = kFlightSeconds;
  };

  void WatchPickUps(const PlayerMov& player);
  void Launch(const platform::Image* slot);
  void Fly(int index, float dt);
  platform::Canvas* IconCanvas(int index) const;

  platform::Ref<PlayerMov> player_;
  std::array<Flight, kMaxFlights> flights_{};
  int coins_ = 0;
  int greenCoins_ = 0;
  bool starCoin_ = false;
};

}  // namespace game
