/*
 * Turns pointer presses into calls of the bound operations: OnPointerDown notes the pointer's id,
 * and OnPointerUp clicks only for an id it finds noted, so a release whose press began elsewhere
 * does nothing.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIEvents.h"

namespace platform {

void Button::OnCreate() { gameObject().engine()->System<UIEvents>(); }

bool Button::AcceptsPointer() const { return CanvasGroup::Usable(*this, interactable); }

void Button::Click() {
  if (!AcceptsPointer()) return;
  // A copy: a bound operation may change or destroy this button.
  const std::vector<Binding> calls = onClick;
  for (const Binding& b : calls) b.Invoke();
}

void Button::OnPointerDown(const PointerEvent& e) { pressedBy_.push_back(e.pointerId); }

void Button::OnPointerUp(const PointerEvent& e) {
  const auto it = std::find(pressedBy_.begin(), pressedBy_.end(), e.pointerId);
  if (it == pressedBy_.end()) return;
  // Removed before Click, whose operations may destroy this button, and also when the finger lifts
  // elsewhere.
  pressedBy_.erase(it);
  if (e.over) Click();
}

PLATFORM_REGISTER_COMPONENT(Button) {
  type.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick).Op("Click", &Button::Click);
}

}  // namespace platform
