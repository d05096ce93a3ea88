#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIRect.h"

namespace platform {
namespace {

// Shared by all joysticks: each enabling takes the next number, so the highest marks the latest
// one shown.
unsigned long long gShownCounter = 0;

// Zero would give -1, so Snap returns before calling this for zero.
float Sign(float v) { return v > 0.0f ? 1.0f : -1.0f; }

// The unit direction a player presses rather than pushes (the keys and the d-pad), or zero.
glm::vec2 DigitalDirection(const InputSystem& input) {
  const Gamepad* pad = input.currentGamepad();
  auto held = [&](const char* a, const char* b, GamepadButton button) {
    return input.KeyHeld(a) || input.KeyHeld(b) || (pad && pad->Held(button));
  };
  const float x = float(held("d", "right", GamepadButton::DpadRight)) - float(held("a", "left", GamepadButton::DpadLeft));
  const float y = float(held("w", "up", GamepadButton::DpadUp)) - float(held("s", "down", GamepadButton::DpadDown));
  const glm::vec2 dir(x, y);
  return dir == glm::vec2(0.0f) ? dir : glm::normalize(dir);
}

}  // namespace

void Joystick::OnCreate() { gameObject().engine()->System<UIEvents>(); }

void Joystick::OnEnable() { shownOrder_ = ++gShownCounter; }

void Joystick::OnDisable() {
  finger_ = 0;
  keyboard_ = false;
  keyTravel_ = glm::vec2(0.0f);
  steering_ = false;
  Process(scripted_);
}

void Joystick::UpdateSteering() {
  const bool steering = !finger_ && (keyboard_ || scripted_ != glm::vec2(0.0f));
  if (steering == steering_) return;
  steering_ = steering;
  OnSteeredWithoutFinger(steering);
}

float Joystick::Snap(float value, AxisOptions axis) const {
  if (value == 0.0f) return 0.0f;
  if (axisOptions != AxisOptions::Both) return Sign(value);
  // Degrees between the direction and straight up.
  const float angle = glm::degrees(std::acos(std::clamp(glm::normalize(input_).y, -1.0f, 1.0f)));
  // Together the two tests give eight directions. An input of (0.3, 0.95) lies about 17.5 degrees
  // from up, so x snaps to 0 and y to 1; at 45 degrees both are kept.
  if (axis == AxisOptions::Horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : Sign(value);
  return (angle > 67.5f && angle < 112.5f) ? 0.0f : Sign(value);
}

float Joystick::Horizontal() const { return snapX ? Snap(input_.x, AxisOptions::Horizontal) : input_.x; }
float Joystick::Vertical() const { return snapY ? Snap(input_.y, AxisOptions::Vertical) : input_.y; }

void Joystick::Process(glm::vec2 raw) {
  // Dropped before measuring, so a pull along the unused axis counts toward neither the dead zone
  // nor the limit.
  if (axisOptions == AxisOptions::Horizontal) raw.y = 0.0f;
  if (axisOptions == AxisOptions::Vertical) raw.x = 0.0f;
  const float magnitude = glm::length(raw);
  // Past the dead zone the value is passed on without rescaling, and only lengths over 1 are
  // shortened: (3, 4) becomes (0.6, 0.8).
  input_ = magnitude > deadZone && magnitude > 0.0f ? (magnitude > 1.0f ? raw / magnitude : raw) : glm::vec2(0.0f);
  UIRect* bg = background.get();
  if (UIRect* h = handle.get(); h && bg) {
    // The handle's position counts in the background's own units, before its scale.
    const UIRect::Placement p = bg->Place(Canvas::ScreenSize(*gameObject().engine()));
    // A background 200 wide at scale 2 is 100 of its own units across, so the radius is 50.
    const float radius = p.scale.x != 0.0f ? p.rect.size().x / p.scale.x * 0.5f : 0.0f;
    h->anchoredPosition = input_ * radius * handleRange;
  }
}

float Joystick::BackgroundRadius() const {
  const UIRect* bg = background.get();
  return bg ? bg->ScreenRect().size().x * 0.5f : 0.0f;
}

glm::vec2 Joystick::BackgroundCenter() const {
  const UIRect* bg = background.get();
  return bg ? bg->ScreenRect().center() : glm::vec2(0.0f);
}

float Joystick::BackgroundScale() const {
  const UIRect* bg = background.get();
  if (!bg) return 1.0f;
  // Screen pixels per unit of the background's anchored position: the canvas scale times the
  // scales of the objects above the background.
  const UIRect::Placement p = bg->Place(Canvas::ScreenSize(*gameObject().engine()));
  const float own = bg->transform().localScale().x;
  const Canvas* cv = bg->canvas();
  const float factor = cv && cv->renderMode == Canvas::RenderMode::Screen ? cv->ScaleFactor() : 1.0f;
  // The background's own scale does not affect its anchored position, so it is divided out: factor
  // 2, placed scale 0.75 and own scale 0.5 give 3.
  const float s = own != 0.0f ? factor * p.scale.x / own : 0.0f;
  return s > 0.0f ? s : 1.0f;
}

void Joystick::ProcessPointer(glm::vec2 screenPoint) {
  const float radius = BackgroundRadius();
  if (radius <= 0.0f) return;
  Process((screenPoint - BackgroundCenter()) / radius);
}

void Joystick::Release() { Process(scripted_); }

void Joystick::SetScriptedInput(glm::vec2 raw) {
  scripted_ = raw;
  if (finger_) return;
  // Held keys outrank the script; the stored value takes effect at Release.
  if (!keyboard_) Process(raw);
  UpdateSteering();
}

void Joystick::SetAnchoredPosition(glm::vec2 position) {
  if (UIRect* r = GetComponent<UIRect>()) r->anchoredPosition = position;
}

void Joystick::OnPointerDown(const PointerEvent& e) {
  if (fingerDown()) return;
  finger_ = e.pointerId;
  UpdateSteering();
  ProcessPointer(e.position);
}

void Joystick::OnPointerDrag(const PointerEvent& e) {
  if (Holds(e)) ProcessPointer(e.position);
}

void Joystick::OnPointerUp(const PointerEvent& e) {
  if (!Holds(e)) return;
  finger_ = 0;
  Release();
  UpdateSteering();
}

Joystick* Joystick::InUse(Engine& engine) {
  Joystick* best = nullptr;
  for (Joystick* j : engine.Enabled<Joystick>()) {
    if (j->gameObject().destroyPending()) continue;
    if (!best || j->shownOrder_ > best->shownOrder_) best = j;
  }
  return best;
}

glm::vec2 Joystick::RampKeys(glm::vec2 travel, glm::vec2 target, float dt) {
  for (int axis = 0; axis < 2; ++axis) {
    float& t = travel[axis];
    const float goal = target[axis];
    // Out toward the rim at the slow rate; back toward the centre (or across it) at the fast one.
    // Outward each axis goes at its share of the direction, so a diagonal's travel grows as fast
    // as a single axis's and reaches the rim at the same moment.
    const bool outward = goal != 0.0f && (t == 0.0f || (t > 0.0f) == (goal > 0.0f)) && std::abs(goal) > std::abs(t);
    const float step = outward ? dt * std::abs(goal) / kKeyRampUp : dt / kKeyRampDown;
    t = goal > t ? std::min(goal, t + step) : std::max(goal, t - step);
  }
  return travel;
}

glm::vec2 Joystick::KeyDeflection(glm::vec2 travel) {
  const float length = glm::length(travel);
  if (length == 0.0f) return glm::vec2(0.0f);
  const float deflection = kKeyNudge + (1.0f - kKeyNudge) * std::min(length, 1.0f);
  return travel / length * deflection;
}

void Joystick::SteerFromDevices(Engine& engine, const InputSystem& input, float dt) {
  Joystick* j = InUse(engine);
  if (!j || j->finger_) return;
  j->keyTravel_ = RampKeys(j->keyTravel_, DigitalDirection(input), dt);
  glm::vec2 dir = KeyDeflection(j->keyTravel_);
  // A controller's stick steers the on-screen one only where no action map reads it: a game that
  // reads the pad through its actions decides itself whether the pad or the on-screen stick moves
  // the player. The d-pad is digital and goes through the ramp above like the keys.
  if (dir == glm::vec2(0.0f) && !input.actionMapsEnabled()) {
    if (const Gamepad* pad = input.currentGamepad()) dir = pad->leftStick;
  }
  if (dir != glm::vec2(0.0f)) {
    j->keyboard_ = true;
    j->Process(dir);
    j->UpdateSteering();
  } else if (j->keyboard_) {
    j->keyboard_ = false;
    j->Release();
    j->UpdateSteering();
  }
}

PLATFORM_REGISTER_COMPONENT(Joystick) {
  type.Field("handleRange", &Joystick::handleRange).Min(0)
      .Field("deadZone", &Joystick::deadZone).Min(0)
      .Field("axisOptions", &Joystick::axisOptions)
      .Field("snapX", &Joystick::snapX)
      .Field("snapY", &Joystick::snapY)
      .Field("background", &Joystick::background)
      .Field("handle", &Joystick::handle);
}

}  // namespace platform
