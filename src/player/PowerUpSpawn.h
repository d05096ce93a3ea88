#pragma once
// A place on a course where the run manager puts a random power-up when the level starts.
#include "platform/scene/Component.h"

namespace game {

class PowerUpSpawn : public platform::Component {
 public:
  void OnStart() override;
};

}  // namespace game
