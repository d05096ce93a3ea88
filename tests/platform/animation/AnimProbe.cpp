/*
 * Registers AnimProbe as a component whose Mark operation scene data can call.
 */
#include "AnimProbe.h"

#include "platform/data/Registry.h"

using animtest::AnimProbe;

PLATFORM_REGISTER_COMPONENT(AnimProbe) { type.Op("Mark", &AnimProbe::Mark); }
