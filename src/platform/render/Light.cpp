/*
 * Registers the light's data fields and picks the scene's sun, null when no enabled light
 * qualifies.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(Light) {
  type.Field("color", &Light::color).Field("intensity", &Light::intensity).Min(0).Field("ambient", &Light::ambient);
}

glm::vec3 Light::direction() const { return transform().forward(); }

Light* Light::Sun(const Engine& engine) {
  Light* best = nullptr;
  for (Light* l : engine.Enabled<Light>()) {
    if (l->gameObject().destroyPending()) continue;
    // Strictly greater, so a tie keeps the earlier light: 1, 2, 2 picks the second.
    if (!best || l->intensity > best->intensity) best = l;
  }
  return best;
}

}  // namespace platform
