/*
 * Registers Probe's counter and operations by name; values and flags stay unregistered.
 */
#include "Probe.h"

#include "platform/data/Registry.h"

using uitest::Probe;

PLATFORM_REGISTER_COMPONENT(Probe) {
  type.Field("clicks", &Probe::clicks).Op("Count", &Probe::Count).Op("SetValue", &Probe::SetValue).Op("SetFlag", &Probe::SetFlag);
}
