#pragma once
// The world map by keyboard and controller: left and right (or down and up) choose the previous
// or next level node, confirm presses the panel's start button (or first opens the panel on the
// next level to play), and back closes an open window or the panel, or else presses the back
// button. Nothing else moves while a window is open. From the first key or controller press
// until the pointer is used again, a ring round the node the keys are on shows where they are,
// the panel open or not.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/NavigationInput.h"

namespace platform {
class Button;
class GameObject;
class UIRect;
}

namespace game {

class WorldMapManager;

class MapNavigation : public platform::Component {
 public:
  platform::Ref<WorldMapManager> map;
  platform::Ref<platform::Button> startButton;
  platform::Ref<platform::Button> backButton;
  // The close buttons of the map's windows; one that can be pressed means its window is open.
  std::vector<platform::Ref<platform::Button>> closeButtons;
  // Drawn round the node the keys are on; it should sit on a screen canvas of its own.
  platform::Ref<platform::UIRect> focusRing;
  // Canvas units of the ring's canvas between the node's outline and the ring.
  float ringPadding = 12.0f;

  void OnFrame() override;
  void OnAfterFrame() override;

 private:
  void Step(int by);
  // The node the keys move from: the open one, else the last one opened, else the next to play.
  int CurrentSlot() const;
  bool WindowOpen() const;
  const platform::GameObject* NodeAt(int slot) const;

  platform::NavigationInput input_;
  bool keysInUse_ = false;
};

}  // namespace game
