#include "run/FinishRun.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

// The trigger stays armed: the manager freezes the character, so it cannot enter again.
void FinishRun::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag(names::kPlayerTag)) return;
  Manager& manager = platform::FindRequired(names::kManager).RequireComponent<Manager>();
  if (manager.timeOut) return;
  manager.FinishRun();
  gameObject().RequireComponent<platform::AudioSource>().Play();
}

PLATFORM_REGISTER_COMPONENT(FinishRun) {}

}  // namespace game
