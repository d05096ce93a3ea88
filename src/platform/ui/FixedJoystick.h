#pragma once
// A joystick that stays where the layout puts it; a press must land on it.
#include "platform/ui/Joystick.h"

namespace platform {

class FixedJoystick : public Joystick {};

}  // namespace platform
