#pragma once
// The tripwire of a smasher: the character entering the volume sets off "SmasherAnim" on the
// controller it names, which may belong to another object (the hammer it releases).
#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"

namespace game {

class SmasherTrigger : public platform::Component {
 public:
  static constexpr const char* kState = "SmasherAnim";

  platform::Ref<platform::Animator> anim;

  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
