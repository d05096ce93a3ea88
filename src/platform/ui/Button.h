#pragma once
// A press-and-release on the button calls its bound operations in order: a finger that slides off
// keeps the button until it lifts, and clicks only if it lifts over it. Each finger on the button
// counts on its own, so two quick taps with two fingers are two clicks. An unusable button ignores
// the pointer. The press must land on an element that takes rays (an Image).
#include <vector>

#include "platform/data/Binding.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerTarget.h"

namespace platform {

class Button : public Component, public PointerTarget {
 public:
  bool interactable = true;
  std::vector<Binding> onClick;

  // Calls the bound operations as a click would (nothing when unusable).
  void Click();

  void OnCreate() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  bool AcceptsPointer() const override;

 private:
  std::vector<int> pressedBy_;  // the pointers that went down on it and have not lifted
};

}  // namespace platform
