/*
 * Clicks and calls to SetIsOn share one path, which stores the value and updates the graphic
 * before any binding runs, so a binding sees the new state. ShowGraphic also runs at start and
 * after the frame, which picks up values written straight to isOn.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIEvents.h"

namespace platform {

void Toggle::OnCreate() { gameObject().engine()->System<UIEvents>(); }

void Toggle::OnStart() { ShowGraphic(); }

void Toggle::OnAfterFrame() { ShowGraphic(); }

bool Toggle::AcceptsPointer() const { return CanvasGroup::Usable(*this, interactable); }

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn) return;
  SetIsOnWithoutNotify(on);
  // The list is copied because a bound operation may add or remove bindings, which would
  // invalidate the iterators of this loop.
  const std::vector<Binding> calls = onValueChanged;
  for (const Binding& b : calls) b.Invoke(Arg(on));
}

void Toggle::OnPointerUp(const PointerEvent& e) {
  if (e.over && AcceptsPointer()) SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
  if (GameObject* g = graphic.get(); g && g->activeSelf() != isOn) g->SetActive(isOn);
}

PLATFORM_REGISTER_COMPONENT(Toggle) {
  type.Field("isOn", &Toggle::isOn)
      .Field("interactable", &Toggle::interactable)
      .Field("onValueChanged", &Toggle::onValueChanged)
      .Field("graphic", &Toggle::graphic)
      .Op("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace platform
