/*
 * Registers the image's settings by name; the component is plain data, and nothing here draws or
 * tests hits.
 */
#include "platform/ui/Image.h"

#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(Image) {
  type.Field("color", &Image::color)
      .Field("sprite", &Image::sprite)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillMethod", &Image::fillMethod)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("sliceBorder", &Image::sliceBorder);
}

}  // namespace platform
