/*
 * Fetches the running engine's InputSystem anew on each call.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"

namespace platform {

InputSystem& Input::system() { return Engine::Current().System<InputSystem>(); }

}  // namespace platform
