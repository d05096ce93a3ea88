#pragma once
// A joystick whose object is a touch zone: the stick appears where a press in the zone begins,
// follows a finger that pulls it further than `moveThreshold` radii, and hides on release. Keys
// and the `stick` command show it where it was last while they steer it.
#include "platform/ui/Joystick.h"

namespace platform {

class DynamicJoystick : public Joystick {
 public:
  float moveThreshold = 1.0f;

  void OnStart() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 protected:
  void OnSteeredWithoutFinger(bool active) override;

 private:
  void MoveBackgroundTo(glm::vec2 screenPoint);
  void ShowBackground(bool show);
};

}  // namespace platform
