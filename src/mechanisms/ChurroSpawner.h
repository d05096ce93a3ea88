#pragma once
// Releases a churro — a rolling projectile carrying a bumper — every `turboWaitTime` +
// `waitTime` seconds for as long as it exists: each one first drops (forward and down), then
// rolls straight forward and is gone `deathTime` seconds after its drop. Deaths do not
// interrupt it; a time scale of 0 holds it.
#include "mechanisms/LiveProjectiles.h"
#include "platform/core/Routine.h"
#include "platform/data/ValueCodec.h"
#include "platform/scene/Component.h"

namespace game {

class ChurroSpawner : public platform::Component {
 public:
  float waitTime = 10.0f;
  float turboWaitTime = 1.0f;
  float movSpeed = 4.0f;
  float thrust = 100.0f;
  float deathTime = 15.0f;
  float downForce = -20.0f;
  platform::PrefabRef ballPrefab;

  std::vector<std::string> SetupProblems() const override;
  void OnStart() override;

  // The churro of the current cycle; empty between cycles or once it is gone.
  platform::GameObject* current() const { return churro_.get(); }

 private:
  platform::Routine Spawn();
  void Release();
  platform::Ref<platform::GameObject> churro_;
  LiveProjectiles churros_;
};

}  // namespace game
