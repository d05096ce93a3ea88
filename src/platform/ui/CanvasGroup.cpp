/*
 * Supplies the group's clamped fade and the check, used by widgets through Usable, of whether they
 * may be operated.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>

#include "platform/data/Registry.h"

namespace platform {

float CanvasGroup::GroupAlpha() const { return std::clamp(alpha, 0.0f, 1.0f); }

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    for (const CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      // One enabled group that forbids interaction decides for everything below it; a nearer group
      // cannot lift that.
      if (g->enabled() && !g->interactable) return false;
    }
  }
  return true;
}

PLATFORM_REGISTER_COMPONENT(CanvasGroup) {
  type.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace platform
