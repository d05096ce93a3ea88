#pragma once
// A pointer: the left mouse button, or one finger on a touch screen, from its press to its
// release. Positions are screen pixels with the origin at the bottom-left corner, like the UI's.
#include <glm/vec2.hpp>

namespace platform {

struct PointerState {
  // Each press gets a number of its own (from 1, never used again in a session), so a finger
  // lifted and put down again within one frame is two gestures, not one.
  int id = 0;
  bool touch = false;  // a finger rather than the mouse
  bool down = false;   // went down this frame
  bool held = false;
  bool up = false;     // was released this frame
  bool cancelled = false;  // released because the window lost the focus, not lifted by the player
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
};

}  // namespace platform
