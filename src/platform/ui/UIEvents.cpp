/*
 * Turns the pointer state of a frame into down, drag and up calls on one widget. BeforeFrame
 * hit-tests a press and keeps the component that accepts it in pressed_; drag and release then go
 * there wherever the pointer has moved, with a flag telling whether it is still over that widget.
 * The joystick is steered last, with a capped time step.
 */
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

PointerTarget* UIEvents::pressed() const { return dynamic_cast<PointerTarget*>(pressed_.get()); }

PointerTarget* UIEvents::TargetAt(glm::vec2 screenPoint) const {
  const std::vector<UIRect*> hits = Canvas::RaycastAll(engine_, screenPoint);
  if (hits.empty()) return nullptr;
  // The topmost element takes the press, whether or not something under it would want it.
  return dynamic_cast<PointerTarget*>(TargetComponent(hits.front()->gameObject()));
}

void UIEvents::BeforeFrame(Engine& engine) {
  const PointerState& p = input_.pointer();
  if (p.down) {
    pressed_.Reset();
    PointerTarget* target = TargetAt(p.pressPosition);
    if (target && target->AcceptsPointer()) {
      pressed_.Reset(dynamic_cast<Component*>(target));
      target->OnPointerDown({p.pressPosition, p.pressPosition, true});
    }
  }
  PointerTarget* target = pressed();
  if (target && p.held && !p.down) target->OnPointerDrag({p.position, p.pressPosition, TargetAt(p.position) == target});
  // Read again, since the drag handler may have changed what pressed_ refers to.
  target = pressed();
  if (target && p.up) {
    pressed_.Reset();
    target->OnPointerUp({p.position, p.pressPosition, TargetAt(p.position) == target});
  }
  const float dt = static_cast<float>(std::min(engine.time().unscaledDeltaTime, TimeState::kMaxDeltaTime));
  Joystick::SteerFromDevices(engine, input_, dt);
}

}  // namespace platform
