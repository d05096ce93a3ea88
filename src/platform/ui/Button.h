#pragma once
// A press-and-release on the button calls its bound operations in order. An unusable button
// ignores the pointer; its target graphic shows the state in its colours.
#include <vector>

#include <glm/vec4.hpp>

#include "platform/data/Binding.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerTarget.h"

namespace platform {

class Image;

class Button : public Component, public PointerTarget {
 public:
  bool interactable = true;
  std::vector<Binding> onClick;
  // Tinted by state; the Image on the same object when not set.
  Ref<Image> targetGraphic;
  glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Calls the bound operations as a click would (nothing when unusable).
  void Click();

  void OnStart() override;
  void OnAfterFrame() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  bool AcceptsPointer() const override;

 private:
  bool pressed_ = false;
  glm::vec4 graphicColor_{1.0f};
};

}  // namespace platform
