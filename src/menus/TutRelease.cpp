/*
 * Release finds the water and the manager by name and sets both going; the flag is set before the
 * lookups, so a second call returns without touching either.
 */
#include "menus/TutRelease.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "run/Manager.h"
#include "run/SceneNames.h"
#include "water/Water.h"

namespace game {

void TutRelease::Release() {
  if (released) return;
  released = true;
  platform::FindRequired(names::kWater).RequireComponent<Water>().SetEnabled(true);
  platform::FindRequired(names::kManager).RequireComponent<Manager>().shouldCount = true;
}

PLATFORM_REGISTER_COMPONENT(TutRelease) {
  type.Field("released", &TutRelease::released).Op("Release", &TutRelease::Release);
}

}  // namespace game
