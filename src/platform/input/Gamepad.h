#pragma once
// One game controller: a real one opened through SDL's game-controller API, or the scripted one
// of headless runs. Sticks are -1..1 with +y up; triggers 0..1.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace platform {

enum class GamepadButton {
  South, East, West, North, LeftShoulder, RightShoulder, Start, Select, LeftStickPress, RightStickPress,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

struct Gamepad {
  static constexpr std::size_t kButtons = static_cast<std::size_t>(GamepadButton::Count);
  // Inner and outer radius of the radial dead zone applied to both sticks.
  static constexpr float kStickDeadZoneMin = 0.125f;
  static constexpr float kStickDeadZoneMax = 0.925f;

  int id = -1;  // SDL instance id; negative for the scripted pad
  std::string name;
  bool connected = false;
  // Controller sticks after the radial dead zone; a script sets the values it is given.
  glm::vec2 leftStick{0.0f};
  glm::vec2 rightStick{0.0f};
  float leftTrigger = 0.0f;
  float rightTrigger = 0.0f;
  std::array<bool, kButtons> held{};
  std::array<bool, kButtons> pressedThisFrame{};
  std::array<bool, kButtons> releasedThisFrame{};

  bool Held(GamepadButton b) const { return held[static_cast<std::size_t>(b)]; }
  bool PressedThisFrame(GamepadButton b) const { return pressedThisFrame[static_cast<std::size_t>(b)]; }

  // A control by its name in binding paths ("leftStick", "buttonSouth", "leftTrigger",
  // "dpad/up", "start", ...) as a 2D value (buttons and triggers in x). Empty for an unknown name.
  std::optional<glm::vec2> Control(std::string_view control) const;
  static bool IsControl(std::string_view control);
  // "buttonSouth" → South; empty for a name that is not a button.
  static std::optional<GamepadButton> ButtonNamed(std::string_view name);
  // The radial dead zone: below the inner radius 0, beyond the outer 1, rescaled between.
  static glm::vec2 ApplyDeadZone(glm::vec2 raw);
};

}  // namespace platform
