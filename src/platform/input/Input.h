#pragma once
// Short forms over the running engine's InputSystem for game code.
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputSystem.h"

namespace platform {

struct Input {
  static InputSystem& system();
  static bool GetKeyDown(std::string_view name) { return system().KeyDown(name); }
  static bool GetKey(std::string_view name) { return system().KeyHeld(name); }
  static bool GetKeyUp(std::string_view name) { return system().KeyUp(name); }
  static const PointerState& pointer() { return system().pointer(); }
  // The names of the controllers seen so far; "" for one no longer connected.
  static std::vector<std::string> GetJoystickNames() { return system().GamepadNames(); }
  static bool DesktopControls() { return system().desktopControls; }
  // The game window lost the input focus in this frame.
  static bool FocusLost() { return system().focusLost(); }
};

}  // namespace platform
