#pragma once
// What an action's started / performed / cancelled handlers receive.
#include <string>

#include <glm/vec2.hpp>

namespace platform {

class InputAction;

enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

struct CallbackContext {
  InputAction* action = nullptr;
  InputActionPhase phase = InputActionPhase::Waiting;
  glm::vec2 value{0.0f};  // buttons and triggers carry their value in x
  std::string control;     // the path of the control that drove the change
  double time = 0.0;       // real time since start

  bool started() const { return phase == InputActionPhase::Started; }
  bool performed() const { return phase == InputActionPhase::Performed; }
  bool canceled() const { return phase == InputActionPhase::Canceled; }
  template <class T>
  T ReadValue() const;
  bool ReadValueAsButton() const { return value.x >= 0.5f; }
};

template <>
inline glm::vec2 CallbackContext::ReadValue<glm::vec2>() const { return value; }
template <>
inline float CallbackContext::ReadValue<float>() const { return value.x; }

}  // namespace platform
