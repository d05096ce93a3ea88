#pragma once
// The primary pointer: the left mouse button, or the first finger on a touch screen. Positions
// are screen pixels with the origin at the bottom-left corner, like the UI's.
#include <glm/vec2.hpp>

namespace platform {

struct PointerState {
  bool down = false;  // went down this frame
  bool held = false;
  bool up = false;    // was released this frame
  glm::vec2 position{0.0f};
  glm::vec2 pressPosition{0.0f};
};

}  // namespace platform
