/*
 * Turns the state of bound controls into started, performed and canceled events. Update picks the
 * strongest control among the bindings, compares it with the value and phase kept from earlier
 * frames, and raises events for the difference. Cancel ends an action without any control having
 * changed. Enabling is passed on to the map, so it is not a setting of the single action.
 */
#include "platform/input/InputAction.h"

#include <glm/geometric.hpp>

#include "platform/input/InputActionAsset.h"
#include "platform/input/InputActionMap.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

constexpr float kPressPoint = 0.5f;
// Below the press point, so an analogue trigger resting near half way does not flicker between
// pressed and released (and perform again on every flicker).
constexpr float kReleasePoint = 0.375f;

// Compares whole entries of a list separated by semicolons: in "Gamepad;Keyboard" the mask
// "Keyboard" matches, "Key" does not.
bool InGroup(const std::string& groups, const std::string& mask) {
  std::size_t start = 0;
  while (start <= groups.size()) {
    const std::size_t end = groups.find(';', start);
    if (groups.substr(start, end == std::string::npos ? std::string::npos : end - start) == mask) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// No device list lets every pad through, while an empty list lets none through.
bool DeviceAllowed(const InputActionAsset& asset, const Gamepad& pad) {
  if (!asset.devices) return true;
  for (int id : *asset.devices) {
    if (id == pad.id) return true;
  }
  return false;
}

}  // namespace

InputAction::InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
                         std::string expectedControlType, std::string interactions)
    : map_(map),
      name_(std::move(name)),
      id_(std::move(id)),
      type_(type),
      expectedControlType_(std::move(expectedControlType)),
      interactions_(std::move(interactions)) {}

std::vector<const InputBinding*> InputAction::bindings() const {
  std::vector<const InputBinding*> out;
  for (const InputBinding& b : map_.bindings()) {
    if (b.action == name_ || b.action == id_) out.push_back(&b);
  }
  return out;
}

void InputAction::Enable() { map_.Enable(); }
void InputAction::Disable() { map_.Disable(); }
bool InputAction::enabled() const { return map_.enabled(); }

// Callers set value_ first, since it is copied into the context. The phase is stored before the
// call, so a handler that asks the action sees the new state.
void InputAction::Raise(Event& event, InputActionPhase phase, const std::string& control, double time) {
  phase_ = phase;
  CallbackContext context{this, phase, value_, control, time};
  event.Call(context);
}

void InputAction::Cancel(double time) {
  // An action at rest is zeroed without an event. An actuated one stays in the Canceled phase,
  // which Update treats as not active, so it can start again.
  const bool actuated = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
  value_ = glm::vec2(0.0f);
  if (actuated) Raise(canceled, InputActionPhase::Canceled, "", time);
}

void InputAction::Update(const InputSystem& input, std::uint64_t frame, double time) {
  frame_ = frame;
  const InputActionAsset& asset = map_.asset();
  // The most actuated of the bound controls drives the action.
  glm::vec2 value(0.0f);
  // Read every frame: no list or string is built here.
  static const std::string kNone;
  // Points at a lasting empty string, so the name can be passed on even when no control is
  // actuated.
  const std::string* control = &kNone;
  for (const InputBinding& binding : map_.bindings()) {
    const InputBinding* b = &binding;
    if (b->action != name_ && b->action != id_) continue;
    // A missing or empty mask lets bindings of every group through.
    if (asset.bindingMask && !asset.bindingMask->empty() && !InGroup(b->groups, *asset.bindingMask)) continue;
    glm::vec2 v(0.0f);
    const std::string_view path = b->path;
    if (path.rfind("<Gamepad>/", 0) == 0) {
      const std::string_view name = path.substr(10);
      for (const Gamepad& pad : input.gamepads()) {
        if (!pad.connected || !DeviceAllowed(asset, pad)) continue;
        const glm::vec2 c = pad.Control(name).value_or(glm::vec2(0.0f));
        // Strictly greater, so of two pads pushed equally far the first one counts. The same holds
        // between bindings below.
        if (glm::length(c) > glm::length(v)) v = c;
      }
    } else if (path.rfind("<Keyboard>/", 0) == 0) {
      // A key pressed and let go within one frame still counts as a press in that frame.
      const std::string_view key = path.substr(11);
      v.x = input.KeyHeld(key) || input.KeyDown(key) ? 1.0f : 0.0f;
    }
    if (glm::length(v) > glm::length(value)) {
      value = v;
      control = &b->path;
    }
  }

  const bool active = phase_ == InputActionPhase::Started || phase_ == InputActionPhase::Performed;
  if (type_ == InputActionType::Button) {
    const float magnitude = glm::length(value);
    // For a trigger, 0.5 presses, easing back to 0.4 keeps it pressed, and 0.37 releases it.
    if (!active && magnitude >= kPressPoint) {
      value_ = glm::vec2(magnitude, 0.0f);
      Raise(started, InputActionPhase::Started, *control, time);
      // Stored before performed is raised, so its handlers already find this frame recorded.
      triggeredFrame_ = frame;
      Raise(performed, InputActionPhase::Performed, *control, time);
    } else if (active && magnitude < kReleasePoint) {
      value_ = glm::vec2(0.0f);
      Raise(canceled, InputActionPhase::Canceled, *control, time);
      // Handlers saw Canceled during the call; only afterwards does the action go back to rest.
      phase_ = InputActionPhase::Waiting;
    } else if (active) {
      // While held, the value follows the control without raising an event.
      value_ = glm::vec2(magnitude, 0.0f);
    }
    return;
  }
  const bool zero = value == glm::vec2(0.0f);
  if (zero) {
    if (active) {
      value_ = value;
      Raise(canceled, InputActionPhase::Canceled, *control, time);
      phase_ = InputActionPhase::Waiting;
    }
    return;
  }
  // A stick held still raises nothing; performed comes again only when the value changes.
  if (active && value == value_) return;
  value_ = value;
  // Actions of the remaining type skip started and go straight to performed.
  if (!active && type_ == InputActionType::Value) Raise(started, InputActionPhase::Started, *control, time);
  triggeredFrame_ = frame;
  Raise(performed, InputActionPhase::Performed, *control, time);
}

}  // namespace platform
