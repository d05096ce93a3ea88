#include "menus/InGameMenu.h"

#include "platform/data/Registry.h"

namespace game {

PLATFORM_REGISTER_COMPONENT(InGameMenu) {
  type.Field("nxtButton", &InGameMenu::nxtButton)
      .Field("starCoinImg", &InGameMenu::starCoinImg)
      .Field("menuOpened", &InGameMenu::menuOpened);
}

}  // namespace game
