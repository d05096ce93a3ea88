/*
 * Turns one polled navigation step a frame into button clicks or calls to
 * WorldMapManager::SelectLevel, which taps on the map use as well. No position is stored here:
 * CurrentSlot works it out afresh from the map's own selection, so keys and taps can be mixed. An
 * open window takes the step first; after that cancel goes before confirm, and confirm before
 * movement.
 */
#include "menus/MapNavigation.h"

#include <algorithm>

#include "menus/WorldMapManager.h"
#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

namespace game {

int MapNavigation::CurrentSlot() const {
  const WorldMapManager& m = *map;
  if (const int open = m.SlotOf(m.levelSelected.get()); open >= 0) return open;
  if (const int last = m.SlotOf(m.lastLevelSelected.get()); last >= 0) return last;
  return m.nextLevelToPlay;
}

void MapNavigation::OnFrame() {
  const platform::NavigationStep step = input_.Poll(platform::Input::system(), platform::Time::unscaledDeltaTime());
  if (!step.any()) return;
  for (const platform::Ref<platform::Button>& close : closeButtons) {
    if (platform::Button* b = close.get(); b && b->AcceptsPointer()) {
      if (step.cancel || step.confirm) b->Click();
      return;
    }
  }
  WorldMapManager& m = *map;
  const bool open = m.levelSelected.get() != nullptr;
  if (step.cancel) {
    if (open) {
      m.SelectLevel(m.levelSelected.get(), false);
    } else {
      backButton->Click();
    }
  } else if (step.confirm) {
    if (open) {
      startButton->Click();
    } else {
      // A step of 0 opens the current slot's panel without moving on.
      Step(0);
    }
  } else if (step.move.x != 0 || step.move.y != 0) {
    // The path runs to the right and into the distance: right and up lead on.
    Step(open ? (step.move.x + step.move.y > 0 ? 1 : -1) : 0);
  }
}

void MapNavigation::Step(int by) {
  WorldMapManager& m = *map;
  if (m.levelsObj.empty()) return;
  const int last = static_cast<int>(m.levelsObj.size()) - 1;
  // The ends hold: with 25 nodes, slot 24 plus 1 stays 24, and SelectLevel simply runs again for
  // that node.
  const int slot = std::clamp(CurrentSlot() + by, 0, last);
  m.SelectLevel(m.levelsObj[static_cast<std::size_t>(slot)].get(), true);
}

PLATFORM_REGISTER_COMPONENT(MapNavigation) {
  type.Field("map", &MapNavigation::map)
      .Field("startButton", &MapNavigation::startButton)
      .Field("backButton", &MapNavigation::backButton)
      .Field("closeButtons", &MapNavigation::closeButtons);
}

}  // namespace game
