/*
 * Lists the shadow's size, reach and opacity with the component registry by name.
 */
#include "platform/render/BlobShadow.h"

#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(BlobShadow) {
  type.Field("size", &BlobShadow::size).Field("maxDistance", &BlobShadow::maxDistance).Field("opacity", &BlobShadow::opacity);
}

}  // namespace platform
