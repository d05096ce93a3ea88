#include "mechanisms/ChurroSpawner.h"

#include <stdexcept>

#include "mechanisms/Push.h"
#include "platform/core/Engine.h"
#include "platform/data/Prefab.h"
#include "platform/data/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace game {

// A churro comes at each release: the drop and the pause after its roll-out make the interval.
std::vector<std::string> ChurroSpawner::SetupProblems() const {
  if (auto problem = SpawnIntervalProblem("turboWaitTime + waitTime", turboWaitTime + waitTime)) return {*problem};
  return {};
}

void ChurroSpawner::OnStart() { StartRoutine(Spawn()); }

// A churro removed early (a destroyer on its way) is simply skipped; the rhythm goes on.
platform::Routine ChurroSpawner::Spawn() {
  for (;;) {
    // Emptied first, so if Release returns without a copy, the previous churro is not launched a
    // second time.
    churro_.Reset();
    Release();
    if (churro_) {
      churro_->RequireComponent<platform::Rigidbody>().velocity =
          transform().forward() * movSpeed + glm::vec3(0.0f, downForce, 0.0f);
    }
    co_await platform::Wait{turboWaitTime};
    if (churro_) {
      // Replaces the whole velocity, so the downward part of the launch ends here.
      churro_->RequireComponent<platform::Rigidbody>().velocity = transform().forward() * movSpeed;
      // Counted from the end of the drop: by default a churro lasts 1 + 15 = 16 s while a new one
      // comes every 11 s, so two can overlap.
      platform::Destroy(churro_.get(), deathTime);
    }
    co_await platform::Wait{waitTime};
  }
}

// At the spawner, in the template's own rotation, as the spawner's child; a template kept
// switched off comes out switched on.
void ChurroSpawner::Release() {
  if (!ballPrefab) throw std::logic_error("ChurroSpawner on " + gameObject().path() + " has no ballPrefab");
  platform::Engine& engine = platform::Engine::Current();
  platform::GameObject* copy = engine.Instantiate(*ballPrefab);
  if (!copy) return;
  Push* bumper = copy->GetComponent<Push>();
  if (!bumper || !copy->GetComponent<platform::Rigidbody>()) {
    engine.Destroy(copy);
    throw std::logic_error("ChurroSpawner on " + gameObject().path() + ": its ballPrefab needs a Rigidbody and a Push");
  }
  churro_.Reset(copy);
  churros_.Add(*copy);
  copy->transform().SetParent(&transform(), true);
  copy->transform().SetPosition(transform().position());
  copy->SetActive(true);
  bumper->thrust = thrust;
}

PLATFORM_REGISTER_COMPONENT(ChurroSpawner) {
  type.Field("waitTime", &ChurroSpawner::waitTime).Min(0)
      .Field("turboWaitTime", &ChurroSpawner::turboWaitTime).Min(0)
      .Field("movSpeed", &ChurroSpawner::movSpeed).Min(0)
      .Field("thrust", &ChurroSpawner::thrust).Min(0)
      .Field("deathTime", &ChurroSpawner::deathTime).Min(0)
      .Field("downForce", &ChurroSpawner::downForce)
      .Field("ballPrefab", &ChurroSpawner::ballPrefab);
}

}  // namespace game
