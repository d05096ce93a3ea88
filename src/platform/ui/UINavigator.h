#pragma once
// Keyboard and controller navigation of a screen's widgets, with a visible focus: a direction
// moves the focus to the nearest usable widget that way, confirm presses it (a button clicks, a
// toggle flips), left and right change a focused slider, and back presses the first of the
// `cancelButtons` that can be pressed. Only widgets a tap could reach count, so a window open
// over a menu keeps the focus inside it. The focus ring shows from the first key or controller
// press and hides when the mouse or a finger is used. When a window closes, the focus goes back
// to the widget it was on before the window covered it. Widgets on world canvases are not reached.
// The ring draws just over the canvas of the widget it frames, so whatever covers that canvas (a
// closing fade, an advert) covers the ring as well.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/NavigationInput.h"

namespace platform {

class Button;
class UIRect;

class UINavigator : public Component {
 public:
  // Drawn around the focused widget; it should sit on a screen canvas of its own, over the rest.
  Ref<UIRect> focusRing;
  // Canvas units of the ring's canvas between the widget's edge and the ring.
  float ringPadding = 10.0f;
  // Where the focus goes when it has nowhere else to be: the first of these that can be reached
  // (one for the main screen and one for each window, say); else the widget nearest the top left.
  std::vector<Ref<GameObject>> firstSelected;
  std::vector<Ref<Button>> cancelButtons;
  // A slider moves this fraction of its range per step (whole-number sliders at least 1).
  float sliderStep = 0.1f;
  // Widgets under these objects are never focused: a level's HUD, whose buttons play the game.
  // With nothing else on screen there is no focus, and no ring over the play.
  std::vector<Ref<GameObject>> outOfReach;
  // The keys that press the focused widget; the controller's south button always does. A game
  // that jumps on space leaves it out, so a jump never presses a button.
  std::vector<std::string> confirmKeys = NavigationInput::DefaultConfirmKeys();
  // Confirm presses the focused widget before the ring shows, for screens whose first button is
  // plainly the one meant (a level's end screens and prompts): Enter answers them at once.
  bool confirmAtOnce = false;
  // Real seconds after the focus comes to a newly shown screen during which confirm does
  // nothing: a pad player mashing the jump button as the end screen comes up would otherwise
  // press its first button unseen.
  float confirmHold = 0.0f;

  // The focused widget, or null.
  Component* focused() const { return focused_.get(); }
  bool ringShown() const { return shown_; }
  // Focuses a widget (a Button, Toggle or Slider) directly; false when it cannot be reached.
  bool Focus(Component* widget);

  void OnFrame() override;
  void OnAfterFrame() override;

 private:
  void Move(glm::ivec2 dir);
  void Confirm();
  void Cancel();
  bool Reachable(const Component& widget) const;
  bool OutOfReach(const GameObject& object) const;
  std::vector<Component*> Candidates() const;
  Component* DefaultFocus() const;
  void PlaceRing();
  void Refocus();

  NavigationInput input_;
  Ref<Component> focused_;
  // Widgets the focus left because something covered them, the latest last.
  std::vector<Ref<Component>> covered_;
  bool shown_ = false;
  float holdLeft_ = 0.0f;
};

}  // namespace platform
