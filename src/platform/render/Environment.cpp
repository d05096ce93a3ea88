/*
 * Exposes the environment's fields to the component registry under string names, and picks the one
 * environment whose look is drawn by walking the engine's enabled ones anew on each call.
 */
#include "platform/render/Environment.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(Environment) {
  type.Field("skyTop", &Environment::skyTop)
      .Field("skyHorizon", &Environment::skyHorizon)
      .Field("cloudColor", &Environment::cloudColor)
      .Field("cloudCount", &Environment::cloudCount).Min(0).Max(1000)
      .Field("hillFar", &Environment::hillFar)
      .Field("hillNear", &Environment::hillNear)
      .Field("skyline", &Environment::skyline)
      .Field("fogColor", &Environment::fogColor)
      .Field("fogStart", &Environment::fogStart)
      .Field("fogEnd", &Environment::fogEnd)
      .Field("paletteTop", &Environment::paletteTop)
      .Field("paletteSide", &Environment::paletteSide)
      .Field("pattern", &Environment::pattern)
      .Field("quality", &Environment::quality);
}

Environment* Environment::Active(const Engine& engine) {
  for (Environment* e : engine.Enabled<Environment>()) {
    // One that is about to be destroyed may still be listed, so it is passed over and the next
    // enabled environment takes its place at once.
    if (!e->gameObject().destroyPending()) return e;
  }
  return nullptr;
}

}  // namespace platform
