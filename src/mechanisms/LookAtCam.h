#pragma once
// A billboard: every frame the object turns its forward axis to the main camera, upright.
#include "platform/scene/Component.h"

namespace game {

class LookAtCam : public platform::Component {
 public:
  void OnFrame() override;

 private:
  bool toldNoCamera_ = false;
};

}  // namespace game
