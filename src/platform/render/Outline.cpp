/*
 * Registers the outline's mode, colour and width as named fields, with zero as the smallest width.
 */
#include "platform/render/Outline.h"

#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(Outline) {
  type.Field("mode", &Outline::mode)
      .Field("outlineColor", &Outline::outlineColor)
      .Field("outlineWidth", &Outline::outlineWidth)
      .Min(0);
}

}  // namespace platform
