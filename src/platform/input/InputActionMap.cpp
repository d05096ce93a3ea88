/*
 * Switches a set of actions on and off together and forwards the frame update to them. The input_
 * pointer doubles as the enabled flag: Enable sets it and registers the map, Disable unregisters
 * and clears it. Detach clears it without calling back, for when the input system goes first.
 */
#include "platform/input/InputActionMap.h"

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

namespace platform {

InputActionMap::InputActionMap(InputActionAsset& asset, std::string name, std::string id)
    : asset_(asset), name_(std::move(name)), id_(std::move(id)) {}

InputActionMap::~InputActionMap() {
  // The input system holds a raw pointer to this map, which must be gone before the memory is.
  if (input_) input_->RemoveMap(*this);
}

InputAction* InputActionMap::FindAction(std::string_view name) const {
  for (const auto& a : actions_) {
    if (a->name() == name || a->id() == name) return a.get();
  }
  return nullptr;
}

void InputActionMap::Enable() {
  if (input_) return;
  input_ = &Engine::Current().System<InputSystem>();
  input_->AddMap(*this);
  for (auto& a : actions_) a->phase_ = InputActionPhase::Waiting;
}

void InputActionMap::Disable() {
  if (!input_) return;
  input_->RemoveMap(*this);
  // Cleared before the cancel calls below, so a handler that calls Disable again returns at once.
  input_ = nullptr;
  const double time = Engine::TryCurrent() ? Engine::Current().time().realtimeSinceStartup : 0.0;
  for (auto& a : actions_) {
    a->Cancel(time);
    a->phase_ = InputActionPhase::Disabled;
  }
}

void InputActionMap::Update(const InputSystem& input, std::uint64_t frame, double time) {
  for (auto& a : actions_) {
    // A handler may have disabled the map.
    if (!input_) return;
    a->Update(input, frame, time);
  }
}

void InputActionMap::Detach() {
  input_ = nullptr;
  for (auto& a : actions_) {
    a->value_ = glm::vec2(0.0f);
    a->phase_ = InputActionPhase::Disabled;
  }
}

}  // namespace platform
