#include "platform/ui/UIEvents.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UIRect.h"

namespace platform {
namespace {

// Walks from the hit object up through its parents, so a press on a child image reaches the button
// around it. The nearest active, enabled target wins.
Component* TargetComponent(GameObject& hit) {
  for (Transform* t = &hit.transform(); t; t = t->parent()) {
    for (const auto& c : t->gameObject().components()) {
      if (dynamic_cast<PointerTarget*>(c.get()) && c->isActiveAndEnabled()) return c.get();
    }
  }
  return nullptr;
}

}  // namespace

// The input system is asked for first, so it reads the devices before this routes the pointer.
UIEvents::UIEvents(Engine& engine) : engine_(engine), input_(engine.System<InputSystem>()) {}

PointerTarget* UIEvents::PressedBy(int pointerId) const {
  for (const Gesture& g : gestures_) {
    if (g.pointerId == pointerId) return dynamic_cast<PointerTarget*>(g.target.get());
  }
  return nullptr;
}

PointerTarget* UIEvents::TargetAt(glm::vec2 screenPoint) const {
  const std::vector<UIRect*> hits = Canvas::RaycastAll(engine_, screenPoint);
  if (hits.empty()) return nullptr;
  // The topmost element takes the press, whether or not something under it would want it.
  return dynamic_cast<PointerTarget*>(TargetComponent(hits.front()->gameObject()));
}

PointerEvent UIEvents::EventFor(const PointerState& p, PointerTarget* target) const {
  // A cancelled gesture ends off its widget, so nothing clicks.
  return {p.position, p.pressPosition, !p.cancelled && TargetAt(p.position) == target, p.id};
}

void UIEvents::Route(const PointerState& p) {
  if (p.down) {
    PointerTarget* target = TargetAt(p.pressPosition);
    if (target && target->AcceptsPointer()) {
      gestures_.push_back({p.id, Ref<Component>(dynamic_cast<Component*>(target))});
      target->OnPointerDown({p.pressPosition, p.pressPosition, true, p.id});
    }
  }
  PointerTarget* target = PressedBy(p.id);
  if (target && p.held && !p.down) target->OnPointerDrag(EventFor(p, target));
  if (!p.up) return;
  // The gesture ends whether or not its widget is still there (a scene may have gone meanwhile).
  target = PressedBy(p.id);
  gestures_.erase(std::remove_if(gestures_.begin(), gestures_.end(), [&](const Gesture& g) { return g.pointerId == p.id; }),
                  gestures_.end());
  if (target) target->OnPointerUp(EventFor(p, target));
}

void UIEvents::BeforeFrame(Engine& engine) {
  for (const PointerState& p : input_.pointers()) Route(p);
  const float dt = static_cast<float>(std::min(engine.time().unscaledDeltaTime, TimeState::kMaxDeltaTime));
  Joystick::SteerFromDevices(engine, input_, dt);
}

}  // namespace platform
