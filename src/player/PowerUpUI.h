#pragma once
// The power-up display on "MessagesCanvas": three message slots that show a timed power-up's
// icon and count its seconds down, and the three green-coin slots of the run.
#include <vector>

#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"

namespace game {

class PowerUpUI : public platform::Component {
 public:
  static constexpr int kSlots = 3;

  // Each panel: first child the counter text, second child the icon image; its animator has
  // the triggers "Enter" and "Exit".
  std::vector<platform::Ref<platform::GameObject>> messages;
  // Entry n (from 1) is the icon of pick-up type n.
  std::vector<platform::SpriteRef> sprites;
  std::vector<platform::Ref<platform::Image>> greenCoinSprs;
  bool active01 = false;
  bool active02 = false;
  bool active03 = false;

  // Shows the icon of `type` in the first free slot, counting `timer` seconds down; with all
  // three busy it shows nothing. `activeNumber` does not change the display.
  void Activate(int type, int activeNumber, float timer);
  // 1 to 3 lights that slot; 0 dims all three.
  void GreenCoinActivation(int index);

 private:
  // The busy flag of slot 0, 1 or 2.
  bool& busy(int number);
  platform::Routine CountDown(platform::Ref<platform::GameObject> message, float timer,
                              platform::Ref<platform::Text> counter, int number);
};

}  // namespace game
