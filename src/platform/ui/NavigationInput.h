#pragma once
// Menu input from the keyboard and the controller in use, as a desktop player expects it: the
// arrow keys (and W A S D), the d-pad or the left stick move; Enter, Space or the south button
// confirms; Escape, Backspace or the east button goes back. A held direction repeats after a
// short delay. Counted in real time, so menus over a paused game work the same. A game whose
// own keys overlap the menu's (space as its jump) gives the keys that confirm.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace platform {

class InputSystem;

struct NavigationStep {
  glm::ivec2 move{0, 0};  // one of the four directions (+y up), or none
  bool confirm = false;
  bool cancel = false;
  bool any() const { return move != glm::ivec2(0, 0) || confirm || cancel; }
};

class NavigationInput {
 public:
  static constexpr float kRepeatDelay = 0.4f;
  static constexpr float kRepeatInterval = 0.12f;
  static constexpr float kStickThreshold = 0.5f;

  static const std::vector<std::string>& DefaultConfirmKeys();

  // What this frame asks for; `realDt` is the frame's real time.
  NavigationStep Poll(const InputSystem& input, float realDt,
                      const std::vector<std::string>& confirmKeys = DefaultConfirmKeys());

 private:
  glm::ivec2 held_{0, 0};
  float heldFor_ = 0.0f;
  float nextRepeat_ = 0.0f;
};

}  // namespace platform
