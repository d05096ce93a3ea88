#pragma once
// The world map by keyboard and controller: left and right (or down and up) choose the previous
// or next level node, confirm presses the panel's start button (or first opens the panel on the
// next level to play), and back closes the panel, or else presses the back button.
#include "platform/scene/Component.h"
#include "platform/ui/NavigationInput.h"

namespace platform {
class Button;
}

namespace game {

class WorldMapManager;

class MapNavigation : public platform::Component {
 public:
  platform::Ref<WorldMapManager> map;
  platform::Ref<platform::Button> startButton;
  platform::Ref<platform::Button> backButton;

  void OnFrame() override;

 private:
  void Step(int by);
  // The node the keys move from: the open one, else the last one opened, else the next to play.
  int CurrentSlot() const;

  platform::NavigationInput input_;
};

}  // namespace game
