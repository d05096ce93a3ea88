#pragma once
// Lifts a decoration to a fixed height above the scene's water when the scene starts (it does
// not follow the water afterwards).
#include "platform/scene/Component.h"

namespace game {

class Decor : public platform::Component {
 public:
  static constexpr float kHeightAboveWater = 8.0f;

  platform::Ref<platform::GameObject> waterPrefab;

  void OnStart() override;
};

}  // namespace game
