#pragma once
// A widget that takes pointers: buttons, toggles, sliders and joysticks. The UI event system
// finds the topmost element under a press and hands the whole gesture (down, drags, up) to the
// nearest target on that element or above it in the tree. Several pointers may be on one widget
// at once (two fingers on a button): each event says whose it is.
#include <glm/vec2.hpp>

namespace platform {

struct PointerEvent {
  glm::vec2 position{0.0f};       // screen pixels, origin bottom left
  glm::vec2 pressPosition{0.0f};  // where the gesture began
  bool over = false;              // the pointer is over the pressed target's element
  int pointerId = 0;              // the gesture's pointer (PointerState::id)
};

class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  // Usable now: interactable and not under a canvas group that turns interaction off.
  virtual bool AcceptsPointer() const { return true; }
};

}  // namespace platform
