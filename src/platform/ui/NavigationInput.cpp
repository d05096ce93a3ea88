#include "platform/ui/NavigationInput.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/input/InputSystem.h"

namespace platform {
namespace {

bool AnyKey(const InputSystem& input, std::initializer_list<const char*> keys, bool down) {
  for (const char* k : keys) {
    if (down ? input.KeyDown(k) : input.KeyHeld(k)) return true;
  }
  return false;
}

// The direction held now: keys first, then the d-pad, then the stick past its threshold.
glm::ivec2 HeldDirection(const InputSystem& input, const Gamepad* pad) {
  const struct {
    glm::ivec2 dir;
    std::initializer_list<const char*> keys;
    GamepadButton button;
  } table[] = {{{0, 1}, {"up", "w"}, GamepadButton::DpadUp},
               {{0, -1}, {"down", "s"}, GamepadButton::DpadDown},
               {{-1, 0}, {"left", "a"}, GamepadButton::DpadLeft},
               {{1, 0}, {"right", "d"}, GamepadButton::DpadRight}};
  // The first matching row wins, so up beats down when both are held.
  for (const auto& row : table) {
    if (AnyKey(input, row.keys, false) || (pad && pad->Held(row.button))) return row.dir;
  }
  if (!pad) return {0, 0};
  const glm::vec2 s = pad->leftStick;
  if (std::max(std::abs(s.x), std::abs(s.y)) < NavigationInput::kStickThreshold) return {0, 0};
  // An exact diagonal counts as vertical: (0.6, 0.6) gives up.
  if (std::abs(s.x) > std::abs(s.y)) return {s.x > 0 ? 1 : -1, 0};
  return {0, s.y > 0 ? 1 : -1};
}

}  // namespace

const std::vector<std::string>& NavigationInput::DefaultConfirmKeys() {
  static const std::vector<std::string> keys{"return", "space", "keypad enter"};
  return keys;
}

NavigationStep NavigationInput::Poll(const InputSystem& input, float realDt,
                                     const std::vector<std::string>& confirmKeys) {
  const Gamepad* pad = input.currentGamepad();
  NavigationStep step;
  const auto keyDown = [&](const std::string& k) { return input.KeyDown(k); };
  step.confirm = std::any_of(confirmKeys.begin(), confirmKeys.end(), keyDown) ||
                 (pad && pad->PressedThisFrame(GamepadButton::South));
  step.cancel = AnyKey(input, {"escape", "backspace"}, true) || (pad && pad->PressedThisFrame(GamepadButton::East));

  const glm::ivec2 dir = HeldDirection(input, pad);
  if (dir != held_) {
    held_ = dir;
    heldFor_ = 0.0f;
    nextRepeat_ = kRepeatDelay;
    step.move = dir;
    return step;
  }
  if (dir == glm::ivec2(0, 0)) return step;
  heldFor_ += realDt;
  if (heldFor_ + 1e-6f >= nextRepeat_) {
    nextRepeat_ += kRepeatInterval;
    step.move = dir;
  }
  return step;
}

}  // namespace platform
