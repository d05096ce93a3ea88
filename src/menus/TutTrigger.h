#pragma once
// The tutorial's prompts: while they show, the rising water is switched off, the level's main
// canvas is hidden and the run timer holds. Each press of the prompt panel's button shows the
// next prompt (the keys and a pad press it through the level's focus, as any panel's); the press
// after the last plays the panel's closing animation and brings the main canvas back. What
// follows the sequence is the tutorial level's own (TutRelease). The tutorial shows the
// character's assist line from the start, unless the player has switched it off there.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace game {

class TutTrigger : public platform::Component {
 public:
  platform::Ref<platform::Animator> anim;
  platform::Ref<platform::Text> mssgText;
  platform::Ref<platform::GameObject> mainCanvas;
  int mssgIndex = 0;
  std::vector<std::string> mssg;

  void OnStart() override;
  void NextMessage();
};

}  // namespace game
