#pragma once
// Draws its UI rectangle in a colour, or a sprite tinted by the colour. `fillAmount` shows
// only part of it (0..1), from the side or around the centre as `fillMethod` says.
// With a `sliceBorder`, the sprite is drawn in nine pieces: each quarter of it keeps its corner
// at that size (in canvas units) and only the middle stretches, so a rounded panel keeps round
// corners at any size. A sliced image is always drawn whole.
#include <glm/vec4.hpp>

#include "platform/data/ValueCodec.h"
#include "platform/scene/Component.h"
#include "platform/ui/Texture.h"

namespace platform {

class Image : public Component {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
  SpriteRef sprite;
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Whether pointer hits on this image count (buttons need one).
  bool raycastTarget = true;
  // Keep the sprite's aspect inside the rectangle.
  bool preserveAspect = false;
  // Corner size in canvas units of the nine-piece drawing; 0 stretches the sprite whole.
  float sliceBorder = 0.0f;
};

template <>
struct EnumNames<Image::FillMethod> {
  static std::vector<std::pair<std::string, Image::FillMethod>> Values() {
    return {{"horizontal", Image::FillMethod::Horizontal},
            {"vertical", Image::FillMethod::Vertical},
            {"radial360", Image::FillMethod::Radial360}};
  }
};

}  // namespace platform
