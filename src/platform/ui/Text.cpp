#include "platform/ui/Text.h"

#include "platform/data/AssetName.h"
#include "platform/data/Registry.h"

namespace platform {

// The font is looked up by its name inside the font folders only.
std::vector<std::string> Text::SetupProblems() const {
  if (IsAssetName(font)) return {};
  return {"font '" + font + "' is not a file name inside the font folder"};
}

PLATFORM_REGISTER_COMPONENT(Text) {
  type.Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize).Min(0)
      .Field("alignment", &Text::alignment)
      .Field("font", &Text::font)
      .Field("wrap", &Text::wrap)
      .Field("raycastTarget", &Text::raycastTarget)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth).Min(0);
}

}  // namespace platform
