#pragma once
// A remover: whatever tagged "Obstacle" enters its volume is destroyed at once — projectiles,
// and any scenery a level maker tagged so. Everything else passes.
#include "platform/scene/Component.h"

namespace game {

class Destroyer : public platform::Component {
 public:
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
