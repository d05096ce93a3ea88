/*
 * Registers the shadow's three fields by name with the component registry, sizes and distances
 * from zero up.
 */
#include "platform/render/BlobShadow.h"

#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(BlobShadow) {
  type.Field("size", &BlobShadow::size)
      .Min(0)
      .Field("maxDistance", &BlobShadow::maxDistance)
      .Min(0)
      .Field("opacity", &BlobShadow::opacity);
}

}  // namespace platform
