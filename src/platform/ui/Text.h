#pragma once
// A UTF-8 label drawn inside its UI rectangle with a TrueType font (DejaVu by default).
// Lines break at "\n" and wrap at the rectangle's width.
#include <string>

#include <glm/vec4.hpp>

#include "platform/data/ValueCodec.h"
#include "platform/scene/Component.h"

namespace platform {

class Text : public Component {
 public:
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
  };

  std::string text;
  glm::vec4 color{0.1f, 0.1f, 0.1f, 1.0f};
  // Height of a line in canvas units.
  int fontSize = 36;
  Alignment alignment = Alignment::MiddleCenter;
  // A font file name: looked up in the font folder setting, then in the Debian font folder.
  std::string font = "DejaVuSans-Bold.ttf";
  bool wrap = true;
  bool raycastTarget = false;
  // A rim round every glyph, for a label over the 3D view that must read against any sky:
  // its colour (alpha 0: none) and its width in canvas units.
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
  float outlineWidth = 3.0f;

  std::vector<std::string> SetupProblems() const override;
};

template <>
struct EnumNames<Text::Alignment> {
  static std::vector<std::pair<std::string, Text::Alignment>> Values() {
    using A = Text::Alignment;
    return {{"upperLeft", A::UpperLeft},     {"upperCenter", A::UpperCenter}, {"upperRight", A::UpperRight},
            {"middleLeft", A::MiddleLeft},   {"middleCenter", A::MiddleCenter}, {"middleRight", A::MiddleRight},
            {"lowerLeft", A::LowerLeft},     {"lowerCenter", A::LowerCenter}, {"lowerRight", A::LowerRight}};
  }
};

}  // namespace platform
