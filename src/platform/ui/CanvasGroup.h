#pragma once
// Fades everything below it in the UI tree; can also make it unusable or let presses fall through.
#include "platform/scene/Component.h"
#include "platform/ui/UIGroupAlpha.h"

namespace platform {

class CanvasGroup : public Component, public UIGroupAlpha {
 public:
  float alpha = 1.0f;
  // Widgets below it can be used.
  bool interactable = true;
  // Its elements take pointer hits; false lets presses through to what lies behind.
  bool blocksRaycasts = true;

  float GroupAlpha() const override;
  bool GroupInteractable() const override { return blocksRaycasts; }

  // Whether every enabled group above `object` (itself included) allows interaction.
  static bool AllowsInteraction(const GameObject& object);
  // A widget can be used: its own flag is set, it is showing, and no group above forbids it.
  static bool Usable(const Component& widget, bool interactable) {
    return interactable && widget.isActiveAndEnabled() && AllowsInteraction(widget.gameObject());
  }
};

}  // namespace platform
