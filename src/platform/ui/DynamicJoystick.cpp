/*
 * Moves, shows and hides the background around Joystick's own pointer handling. On press and drag
 * the background is placed before the base call, because Joystick measures the finger from the
 * background's centre.
 */
#include "platform/ui/DynamicJoystick.h"

#include <glm/geometric.hpp>

#include "platform/data/Registry.h"
#include "platform/ui/UIRect.h"

namespace platform {

void DynamicJoystick::OnStart() { ShowBackground(false); }

void DynamicJoystick::ShowBackground(bool show) {
  if (UIRect* bg = background.get()) bg->gameObject().SetActive(show);
}

void DynamicJoystick::MoveBackgroundTo(glm::vec2 screenPoint) {
  UIRect* bg = background.get();
  if (!bg) return;
  bg->anchoredPosition += (screenPoint - BackgroundCenter()) / BackgroundScale();
}

void DynamicJoystick::OnPointerDown(const PointerEvent& e) {
  if (fingerDown()) return;
  MoveBackgroundTo(e.position);
  ShowBackground(true);
  Joystick::OnPointerDown(e);
}

void DynamicJoystick::OnPointerDrag(const PointerEvent& e) {
  if (!Holds(e)) return;
  const float radius = BackgroundRadius();
  if (radius > 0.0f) {
    // A finger pulled beyond the threshold drags the stick along behind it.
    const glm::vec2 raw = (e.position - BackgroundCenter()) / radius;
    const float length = glm::length(raw);
    // With a threshold of 1 and the finger 3 radii to the right, the centre moves 2 radii and the
    // finger ends 1 radius away.
    if (length > moveThreshold) MoveBackgroundTo(BackgroundCenter() + (raw - raw / length * moveThreshold) * radius);
  }
  Joystick::OnPointerDrag(e);
}

void DynamicJoystick::OnPointerUp(const PointerEvent& e) {
  if (!Holds(e)) return;
  // Hidden before the base call, whose UpdateSteering shows it again if scripted input still
  // steers.
  ShowBackground(false);
  Joystick::OnPointerUp(e);
}

void DynamicJoystick::OnSteeredWithoutFinger(bool active) { ShowBackground(active || fingerDown()); }

PLATFORM_REGISTER_COMPONENT(DynamicJoystick) {
  type.Inherit("Joystick").Field("moveThreshold", &DynamicJoystick::moveThreshold).Min(0);
}

}  // namespace platform
