#pragma once
// The level's in-game menu on "Canvas". For now it holds what the run's end needs: the opened
// flag that lets the end screen's buttons work, the next-level button and the star-coin image.
// Pause, switches, scene changes and saving the run come with the menu itself.
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace game {

class InGameMenu : public platform::Component {
 public:
  platform::Ref<platform::Button> nxtButton;
  platform::Ref<platform::Image> starCoinImg;
  bool menuOpened = false;
};

}  // namespace game
