#pragma once
// Routes the pointers to UI widgets at the start of each frame, right after the input devices are
// read. Each pointer (the mouse, every finger) is routed on its own: its press goes to the topmost
// element under it, and the rest of its gesture goes to that same widget until it lifts, wherever
// it moves meanwhile; so one finger can hold a joystick while another presses a button.
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerTarget.h"

namespace platform {

class Component;
class Engine;
class InputSystem;
struct PointerState;
class UIRect;

class UIEvents : public EngineSystem {
 public:
  explicit UIEvents(Engine& engine);

  // The widget that the gesture of a pointer (by its id) belongs to, or null.
  PointerTarget* PressedBy(int pointerId) const;
  // The pointer target for a press at a screen point (pixels, origin bottom left), or null.
  PointerTarget* TargetAt(glm::vec2 screenPoint) const;

  void BeforeFrame(Engine& engine) override;

 private:
  struct Gesture {
    int pointerId = 0;
    Ref<Component> target;
  };
  void Route(const PointerState& p);
  PointerEvent EventFor(const PointerState& p, PointerTarget* target) const;

  Engine& engine_;
  InputSystem& input_;
  std::vector<Gesture> gestures_;
};

}  // namespace platform
