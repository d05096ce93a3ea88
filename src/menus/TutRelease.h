#pragma once
// The end of the tutorial's prompts, bound in the tutorial level (the prompt panel's closing
// animation calls it): the rising water is switched on and the run timer counts from here.
// Only the first call acts, so nothing restarts a timer the run has stopped since.
#include "platform/scene/Component.h"

namespace game {

class TutRelease : public platform::Component {
 public:
  bool released = false;

  void Release();
};

}  // namespace game
