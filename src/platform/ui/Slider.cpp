#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UIEvents.h"
#include "platform/ui/UIRect.h"

namespace platform {

void Slider::OnCreate() { gameObject().engine()->System<UIEvents>(); }

void Slider::OnStart() {
  value = Fit(value);
  UpdateVisuals();
}

// Game code may assign `value` directly: the visuals follow once per frame.
void Slider::OnAfterFrame() { UpdateVisuals(); }

bool Slider::AcceptsPointer() const { return CanvasGroup::Usable(*this, interactable); }

float Slider::Fit(float v) const {
  // The limits may be given in reverse order, but std::clamp needs them sorted; NaN and infinities
  // become the lower one.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(std::isfinite(v) ? v : lo, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 7.5 gives
  // 0.25.
  if (maxValue == minValue) return 0.0f;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) {
  value = Fit(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float fitted = Fit(v);
  // Compared after fitting, so a drag from 3 to 3.2 with whole numbers calls nothing.
  if (fitted == value) return;
  SetValueWithoutNotify(fitted);
  // Iterates over a copy, so a binding that edits the list cannot invalidate the loop.
  const std::vector<Binding> calls = onValueChanged;
  for (const Binding& b : calls) b.Invoke(Arg(value));
}

void Slider::SetFromPointer(glm::vec2 screenPoint) {
  // The track is the rectangle the handle (or else the fill) moves in.
  const UIRect* track = nullptr;
  for (const Ref<UIRect>* r : {&handleRect, &fillRect}) {
    if (UIRect* part = r->get(); part && part->transform().parent()) {
      track = part->transform().parent()->gameObject().GetComponent<UIRect>();
      if (track) break;
    }
  }
  if (!track) track = GetComponent<UIRect>();
  if (!track) return;
  const Rect rect = track->ScreenRect();
  const float width = rect.size().x;
  if (width <= 0.0f) return;
  const float t = std::clamp((screenPoint.x - rect.min.x) / width, 0.0f, 1.0f);
  // With a track starting at x 100 and 200 wide, a press at 150 gives t 0.25, which is 2.5 on a
  // range of 0 to 10.
  SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnDisable() { pointerId_ = 0; }

void Slider::OnPointerDown(const PointerEvent& e) {
  if (pointerId_) return;
  pointerId_ = e.pointerId;
  SetFromPointer(e.position);
}

void Slider::OnPointerDrag(const PointerEvent& e) {
  if (e.pointerId == pointerId_) SetFromPointer(e.position);
}

void Slider::OnPointerUp(const PointerEvent& e) {
  if (e.pointerId == pointerId_) pointerId_ = 0;
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (UIRect* fill = fillRect.get()) fill->anchorMax.x = t;
  // Both anchors get the same x, so the handle moves without stretching.
  if (UIRect* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = t;
}

PLATFORM_REGISTER_COMPONENT(Slider) {
  type.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value)
      .Field("interactable", &Slider::interactable)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Op("SetValue", &Slider::SetValue);
}

}  // namespace platform
