/*
 * Registers the fields of UIModel under their names, so that code working by field name can reach
 * them; it has no behaviour.
 */
#include "platform/render/UIModel.h"

#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(UIModel) {
  type.Field("mesh", &UIModel::mesh)
      .Field("material", &UIModel::material)
      .Field("rotation", &UIModel::rotation)
      .Field("spin", &UIModel::spin)
      .Field("fill", &UIModel::fill)
      .Field("outlineColor", &UIModel::outlineColor)
      .Field("outlineWidth", &UIModel::outlineWidth);
}

}  // namespace platform
