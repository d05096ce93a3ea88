#pragma once
// Places the glyphs of a UTF-8 text inside a rectangle: lines break at "\n" and, when asked,
// at spaces before the width runs out; the block is aligned as the Text says.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace platform {

class FontAtlas;

struct GlyphQuad {
  glm::vec2 min, max;      // canvas units, y up
  glm::vec2 uvMin, uvMax;  // uvMin at min
};

// Code points of a UTF-8 string; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

std::vector<GlyphQuad> LayoutText(const std::string& text, float fontSize, Text::Alignment alignment, bool wrap,
                                  const Rect& rect, const FontAtlas& font);

}  // namespace platform
