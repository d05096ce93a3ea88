/*
 * Resolves the control names of binding paths to a pad's state, and rescales raw stick positions.
 * Sticks, triggers and buttons all come out as a vec2, so a caller can compare them by length.
 */
#include "platform/input/Gamepad.h"

#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

namespace platform {
namespace {

constexpr std::pair<std::string_view, GamepadButton> kButtonNames[] = {
    {"buttonSouth", GamepadButton::South},     {"buttonEast", GamepadButton::East},
    {"buttonWest", GamepadButton::West},       {"buttonNorth", GamepadButton::North},
    {"leftShoulder", GamepadButton::LeftShoulder}, {"rightShoulder", GamepadButton::RightShoulder},
    {"start", GamepadButton::Start},           {"select", GamepadButton::Select},
    {"leftStickPress", GamepadButton::LeftStickPress}, {"rightStickPress", GamepadButton::RightStickPress},
    {"dpad/up", GamepadButton::DpadUp},        {"dpad/down", GamepadButton::DpadDown},
    {"dpad/left", GamepadButton::DpadLeft},    {"dpad/right", GamepadButton::DpadRight},
};

}  // namespace

std::optional<GamepadButton> Gamepad::ButtonNamed(std::string_view name) {
  for (const auto& [n, b] : kButtonNames) {
    if (n == name) return b;
  }
  return std::nullopt;
}

// Accepts the same names as Control does; a control added to one must be added to the other.
bool Gamepad::IsControl(std::string_view control) {
  return control == "leftStick" || control == "rightStick" || control == "leftTrigger" ||
         control == "rightTrigger" || control == "dpad" || ButtonNamed(control).has_value();
}

std::optional<glm::vec2> Gamepad::Control(std::string_view control) const {
  if (control == "leftStick") return leftStick;
  if (control == "rightStick") return rightStick;
  if (control == "leftTrigger") return glm::vec2(leftTrigger, 0.0f);
  if (control == "rightTrigger") return glm::vec2(rightTrigger, 0.0f);
  if (control == "dpad") {
    // Opposite directions cancel out: left and right together give 0. Up with right gives (1, 1),
    // whose length is about 1.41.
    return glm::vec2(float(Held(GamepadButton::DpadRight)) - float(Held(GamepadButton::DpadLeft)),
                     float(Held(GamepadButton::DpadUp)) - float(Held(GamepadButton::DpadDown)));
  }
  // A button pressed and let go within one frame still reads as pressed in that frame.
  if (auto b = ButtonNamed(control)) return glm::vec2(Held(*b) || PressedThisFrame(*b) ? 1.0f : 0.0f, 0.0f);
  return std::nullopt;
}

glm::vec2 Gamepad::ApplyDeadZone(glm::vec2 raw) {
  const float length = glm::length(raw);
  // Also keeps a zero length away from the division below.
  if (length < kStickDeadZoneMin) return glm::vec2(0.0f);
  // A length of 0.525 gives 0.4 / 0.8 = 0.5; from 0.925 on the result is held at 1. Only the
  // length changes, the direction stays.
  const float scaled = std::min(1.0f, (length - kStickDeadZoneMin) / (kStickDeadZoneMax - kStickDeadZoneMin));
  return raw * (scaled / length);
}

}  // namespace platform
