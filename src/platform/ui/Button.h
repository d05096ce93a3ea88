#pragma once
// A press-and-release on the button calls its bound operations in order. An unusable button
// ignores the pointer. The press must land on an element that takes rays (an Image).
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
  bool pressed_ = false;
};

}  // namespace platform
