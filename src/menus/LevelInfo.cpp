/*
 * Registers the map node's fields by name with the component registry; the class is plain data,
 * and the code that fills and shows it lives elsewhere.
 */
#include "menus/LevelInfo.h"

#include "platform/data/Registry.h"

namespace game {

PLATFORM_REGISTER_COMPONENT(LevelInfo) {
  type.Field("skullUnlocked", &LevelInfo::skullUnlocked)
      .Field("starUnlocked", &LevelInfo::starUnlocked)
      .Field("state", &LevelInfo::state)
      .Field("deaths", &LevelInfo::deaths)
      .Field("titleName", &LevelInfo::titleName)
      .Field("bestTime", &LevelInfo::bestTime)
      .Field("greenCoins", &LevelInfo::greenCoins)
      .Field("titleColor", &LevelInfo::titleColor)
      .Field("hasCourse", &LevelInfo::hasCourse);
}

}  // namespace game
