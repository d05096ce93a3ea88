#include "run/AddToTime.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

// Courses start after the manager has set the run to a minute, so this wins.
void AddToTime::OnStart() {
  Manager* manager = &platform::FindRequired(names::kManager).RequireComponent<Manager>();
  manager->maxTime = kExtendedTime;
  manager->timer = kExtendedTime;
}

PLATFORM_REGISTER_COMPONENT(AddToTime) {}

}  // namespace game
