#pragma once
// Action maps built from a JSON text:
//   {"name": "Controls", "maps": [{"name": "Gameplay", "id": "...",
//      "actions": [{"name": "Jump", "type": "Button", "id": "...", "expectedControlType": "Button",
//                   "processors": "", "interactions": "Press"}],
//      "bindings": [{"name": "", "id": "...", "path": "<Gamepad>/buttonSouth", "interactions": "Press",
//                    "processors": "", "groups": "", "action": "Jump",
//                    "isComposite": false, "isPartOfComposite": false}]}],
//    "controlSchemes": []}
// Bad text (unknown action of a binding, unknown control, unknown type or interaction, processors
// or composite bindings, which are not read) throws std::invalid_argument naming the map and the entry.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputActionMap.h"

namespace platform {

struct InputControlScheme {
  std::string name;
  std::string bindingGroup;
};

class InputActionAsset {
 public:
  static std::unique_ptr<InputActionAsset> FromJson(const std::string& text);
  InputActionAsset() = default;
  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<InputActionMap>>& actionMaps() const { return maps_; }
  const std::vector<InputControlScheme>& controlSchemes() const { return schemes_; }
  // Null when missing (or throws std::out_of_range when `throwIfNotFound`).
  InputActionMap* FindActionMap(std::string_view name, bool throwIfNotFound = false) const;
  // "Map/Action", or an action name searched in every map.
  InputAction* FindAction(std::string_view nameOrPath, bool throwIfNotFound = false) const;
  bool Contains(const InputAction* action) const;
  // Every action of every map, in order.
  std::vector<InputAction*> actions() const;

  void Enable();
  void Disable();

  // When set: only bindings whose groups (";"-separated) include the mask are read.
  std::optional<std::string> bindingMask;
  // When set: only these controllers (by id) are read.
  std::optional<std::vector<int>> devices;

 private:
  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<InputControlScheme> schemes_;
};

}  // namespace platform
