#pragma once
// A value between `minValue` and `maxValue` (whole numbers only when asked), set by pressing or
// dragging along the slider from left to right, by one finger at a time (the first to press it,
// until it lifts). Every change calls the bound operations with the
// new value (a binding with its own `arg` passes that instead). The fill rectangle stretches and
// the handle moves with the value. Assigning `value` directly moves the visuals but calls
// nothing; SetValue is the call that notifies.
#include <vector>

#include "platform/data/Binding.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerTarget.h"

namespace platform {

class UIRect;

class Slider : public Component, public PointerTarget {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  float value = 0.0f;
  bool interactable = true;
  std::vector<Binding> onValueChanged;
  Ref<UIRect> fillRect;
  Ref<UIRect> handleRect;

  // Clamped (and rounded for whole numbers); the bindings run when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // 0..1 along the range.
  float normalizedValue() const;
  // True while a pointer drags it: the value is still on its way.
  bool held() const { return pointerId_ != 0; }

  void OnCreate() override;
  void OnStart() override;
  void OnAfterFrame() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  bool AcceptsPointer() const override;

 private:
  float Fit(float v) const;
  void SetFromPointer(glm::vec2 screenPoint);
  void UpdateVisuals();
  int pointerId_ = 0;  // the pointer that moves it, 0 for none
};

}  // namespace platform
