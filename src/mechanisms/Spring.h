#pragma once
// A bounce pad: the character that lands on it gets one jump back and an upward push for one
// physics step; a real spring (`isSpring`) also squashes its coil and plays its own sound.
#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"

namespace game {

class Spring : public platform::Component {
 public:
  static constexpr const char* kClip = "SpringAnim";
  // The upward force is `thrust` times this, acting over one physics step.
  static constexpr float kForceScale = 100.0f;

  platform::Ref<platform::Animation> anim;
  float thrust = 2.0f;
  bool isSpring = true;

  void OnStart() override;
  void OnCollisionBegin(const platform::Collision& collision) override;
};

}  // namespace game
