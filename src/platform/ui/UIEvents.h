#pragma once
// Routes the primary pointer to UI widgets at the start of each frame, right after the input
// devices are read: a press goes to the topmost element under it, and the rest of that gesture
// goes to the same widget.
#include "platform/core/EngineSystem.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerTarget.h"

namespace platform {

class Component;
class Engine;
class InputSystem;
class UIRect;

class UIEvents : public EngineSystem {
 public:
  explicit UIEvents(Engine& engine);

  // The widget that the current gesture belongs to, or null.
  PointerTarget* pressed() const;
  // The pointer target for a press at a screen point (pixels, origin bottom left), or null.
  PointerTarget* TargetAt(glm::vec2 screenPoint) const;

  void BeforeFrame(Engine& engine) override;

 private:
  Engine& engine_;
  InputSystem& input_;
  Ref<Component> pressed_;
};

}  // namespace platform
