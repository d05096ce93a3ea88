#include "mechanisms/Spike.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collision.h"
#include "run/AudioManager.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

void Spike::OnStart() { FindLevel(); }

void Spike::FindLevel() {
  managerCS.Reset(&platform::FindRequired(names::kManager).RequireComponent<Manager>());
  audioMan.Reset(&platform::FindRequired(names::kAudioManager).RequireComponent<AudioManager>());
}

// No guard: every new touch starts another sequence, as the water's do. The sequence runs on
// the spike's object, so it stops if the spike goes away.
void Spike::OnCollisionBegin(const platform::Collision& collision) {
  if (!collision.gameObject->CompareTag(names::kPlayerTag)) return;
  // Touched in the steps before its first frame (built against the character): set up now.
  if (!managerCS || !audioMan) FindLevel();
  audioMan->PlaySFX(kDeathSound);
  StartRoutine(managerCS->PlayerDeath(DeathKind::Spike));
}

PLATFORM_REGISTER_COMPONENT(Spike) {
  type.Field("managerCS", &Spike::managerCS).Field("audioMan", &Spike::audioMan);
}

}  // namespace game
