#pragma once
// A named set of actions and their bindings, enabled and disabled as a whole.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputAction.h"
#include "platform/input/InputBinding.h"

namespace platform {

class InputActionAsset;
class InputSystem;

class InputActionMap {
 public:
  InputActionMap(InputActionAsset& asset, std::string name, std::string id);
  ~InputActionMap();
  InputActionMap(const InputActionMap&) = delete;
  InputActionMap& operator=(const InputActionMap&) = delete;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  InputActionAsset& asset() const { return asset_; }
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  // Null when there is no action of that name.
  InputAction* FindAction(std::string_view name) const;

  // Needs a running engine: the engine's input system reads the map every frame while enabled.
  void Enable();
  void Disable();
  bool enabled() const { return input_ != nullptr; }

 private:
  friend class InputActionAsset;
  friend class InputSystem;
  // Called by the input system at the start of each frame.
  void Update(const InputSystem& input, std::uint64_t frame, double time);
  // The input system is going away.
  void Detach();

  InputActionAsset& asset_;
  std::string name_;
  std::string id_;
  std::vector<std::unique_ptr<InputAction>> actions_;
  std::vector<InputBinding> bindings_;
  InputSystem* input_ = nullptr;
};

}  // namespace platform
