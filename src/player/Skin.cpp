/*
 * Registers `unlocked` by name, the component's only field.
 */
#include "player/Skin.h"

#include "platform/data/Registry.h"

namespace game {

PLATFORM_REGISTER_COMPONENT(Skin) { type.Field("unlocked", &Skin::unlocked); }

}  // namespace game
