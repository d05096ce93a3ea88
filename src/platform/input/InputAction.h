#pragma once
// An action of an action map. Its bound controls are read at the start of every frame while the
// map is enabled:
//  - "Button" actions (with or without the "Press" interaction) raise started and performed when
//    a bound control goes past 0.5, and cancelled when it falls back below 0.375;
//  - "Value" actions raise started on the first movement, performed on every change, and
//    cancelled when the value returns to zero;
//  - "PassThrough" actions raise performed on every change and cancelled when the value returns
//    to zero.
// Disabling the map (or losing the device) while an action is actuated cancels it.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/CallbackContext.h"
#include "platform/input/HandlerList.h"
#include "platform/input/InputBinding.h"

namespace platform {

class InputActionMap;
class InputSystem;

enum class InputActionType { Value, Button, PassThrough };

class InputAction {
 public:
  using Event = HandlerList<CallbackContext&>;

  InputAction(InputActionMap& map, std::string name, std::string id, InputActionType type,
              std::string expectedControlType, std::string interactions);
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionType type() const { return type_; }
  const std::string& expectedControlType() const { return expectedControlType_; }
  const std::string& interactions() const { return interactions_; }
  InputActionMap& actionMap() const { return map_; }
  // The bindings of the map that point at this action, in map order.
  std::vector<const InputBinding*> bindings() const;

  // Enabling an action enables its whole map.
  void Enable();
  void Disable();
  bool enabled() const;
  InputActionPhase phase() const { return phase_; }
  template <class T>
  T ReadValue() const;
  // Performed in this frame.
  bool triggered() const { return triggeredFrame_ == frame_ && frame_ != 0; }

  Event started;
  Event performed;
  Event canceled;

 private:
  friend class InputActionMap;
  void Update(const InputSystem& input, std::uint64_t frame, double time);
  void Cancel(double time);
  void Raise(Event& event, InputActionPhase phase, const std::string& control, double time);

  InputActionMap& map_;
  std::string name_;
  std::string id_;
  InputActionType type_;
  std::string expectedControlType_;
  std::string interactions_;
  InputActionPhase phase_ = InputActionPhase::Disabled;
  glm::vec2 value_{0.0f};
  std::uint64_t frame_ = 0;
  std::uint64_t triggeredFrame_ = 0;
};

template <>
inline glm::vec2 InputAction::ReadValue<glm::vec2>() const { return value_; }
template <>
inline float InputAction::ReadValue<float>() const { return value_.x; }

}  // namespace platform
