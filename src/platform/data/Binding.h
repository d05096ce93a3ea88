#pragma once
// A call bound in data: a target component (or object) and one of its registered operations,
// with an optional fixed argument. Buttons, toggles, sliders and animation events hold these.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/data/Arg.h"
#include "platform/data/ValueCodec.h"

namespace platform {

struct Binding {
  Ref<GameObject> targetObject;
  Ref<Component> target;
  std::string componentType;  // empty when the operation is the object's own (SetActive)
  std::string call;
  std::optional<Arg> arg;

  // Calls the operation with the fixed argument, or else with `value` (a slider's new value).
  // Returns false when the target is gone or the operation does not fit.
  bool Invoke(const Arg& value = {}) const;
};

// Calls a registered operation (or GameObject.SetActive) by name; "" on success, else why not.
std::string CallOperation(GameObject& object, Component* component, const std::string& op, const Arg& arg);

// Reads an operation's argument: int, float, bool, string or {"ref": path}, the reference
// resolved through `ctx` (after the file is built, or at once for live edits).
void ReadArg(const nlohmann::json& value, Arg& out, ReadContext& ctx);

template <>
struct ValueCodec<Binding> {
  static const char* Kind() { return "binding"; }
  static void Read(const nlohmann::json& j, Binding& out, ReadContext& ctx);
  static nlohmann::json Write(const Binding& b);
};

}  // namespace platform
