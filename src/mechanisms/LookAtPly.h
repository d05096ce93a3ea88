#pragma once
// Turns smoothly toward a target: every frame it covers the fraction frame time × `damping` of
// the angle that is left, so it trails a moving target and settles on a still one. Without a
// target of its own it watches the character.
#include "platform/scene/Component.h"

namespace game {

class LookAtPly : public platform::Component {
 public:
  platform::Ref<platform::GameObject> target;
  float damping = 2.0f;

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace game
