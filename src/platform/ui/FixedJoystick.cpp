/*
 * Registers a stick that adds no behaviour to Joystick.
 */
#include "platform/ui/FixedJoystick.h"

#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(FixedJoystick) { type.Inherit("Joystick"); }

}  // namespace platform
