/*
 * Turns a UTF-8 string into textured glyph rectangles placed inside a given one. The bytes are
 * decoded to code points, the code points gathered into lines with their widths, and the lines
 * walked from the top of the block down, a pen moving right by each glyph's advance. Line breaking
 * and placing must measure alike, so both use the same scale, wanted size over baked size. Nothing
 * is kept between calls.
 */
#include "platform/render/TextLayout.h"

#include "platform/render/FontAtlas.h"

namespace platform {

std::u32string DecodeUtf8(const std::string& text) {
  std::u32string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    // The lead byte's top bits tell how many continuation bytes follow: 0xC3 starts with 110, so
    // 1. A stray continuation byte such as 0x80 fits no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload. For 0xC3 0xA9 it is 0x1F, leaving 3; the loop then
    // makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool bad = false;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
        bad = true;
        break;
      }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (bad) {
      // Only the lead byte is skipped, so a good character right after a cut-off sequence is still
      // read.
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

namespace {

struct Line {
  std::u32string text;
  float width = 0.0f;
};

// A character the font lacks has no width here, just as LayoutText skips it without moving the
// pen.
float Advance(const FontAtlas& font, char32_t c, float scale) {
  const FontAtlas::Glyph* g = font.Find(c);
  return g ? g->advance * scale : 0.0f;
}

// With glyphs 10 wide and maxWidth 40, "ab cd" overflows at "d": "c" moves to a new line, the
// space is dropped, and "d" joins it to give "ab" and "cd".
std::vector<Line> BreakLines(const std::u32string& text, float scale, bool wrap, float maxWidth, const FontAtlas& font) {
  std::vector<Line> lines(1);
  std::size_t lastSpace = std::u32string::npos;
  for (char32_t c : text) {
    if (c == U'\n') {
      lines.emplace_back();
      lastSpace = std::u32string::npos;
      continue;
    }
    Line& line = lines.back();
    const float a = Advance(font, c, scale);
    // A space never starts a new line, so it may hang over the edge. An empty line takes its
    // character however narrow the rectangle, which avoids blank lines.
    if (wrap && line.width + a > maxWidth && !line.text.empty() && c != U' ') {
      Line next;
      if (lastSpace != std::u32string::npos) {
        // Move the word after the last space to a new line.
        next.text = line.text.substr(lastSpace + 1);
        line.text.erase(lastSpace);
      }
      line.width = 0.0f;
      for (char32_t k : line.text) line.width += Advance(font, k, scale);
      for (char32_t k : next.text) next.width += Advance(font, k, scale);
      lines.push_back(std::move(next));
      lastSpace = std::u32string::npos;
    }
    Line& current = lines.back();
    if (c == U' ') lastSpace = current.text.size();
    current.text.push_back(c);
    current.width += a;
  }
  return lines;
}

}  // namespace

std::vector<GlyphQuad> LayoutText(const std::string& text, float fontSize, Text::Alignment alignment, bool wrap,
                                  const Rect& rect, const FontAtlas& font) {
  std::vector<GlyphQuad> quads;
  if (fontSize <= 0.0f) return quads;
  const float scale = fontSize / font.bakedSize();
  const std::vector<Line> lines = BreakLines(DecodeUtf8(text), scale, wrap, rect.size().x, font);
  const float lineHeight = font.lineHeight() * scale;
  const float blockHeight = lineHeight * static_cast<float>(lines.size());
  // Alignments count in rows of three from the top left: 5 is column 2 (right) of row 1 (middle).
  const int column = static_cast<int>(alignment) % 3;
  const int row = static_cast<int>(alignment) / 3;
  // The top of the block, from the row of the alignment.
  float top = row == 0 ? rect.max.y : row == 1 ? rect.center().y + blockHeight * 0.5f : rect.min.y + blockHeight;
  for (const Line& line : lines) {
    const float baseline = top - font.ascent() * scale;
    float x = column == 0 ? rect.min.x : column == 1 ? rect.center().x - line.width * 0.5f : rect.max.x - line.width;
    for (char32_t c : line.text) {
      const FontAtlas::Glyph* g = font.Find(c);
      if (!g) continue;
      if (g->x1 > g->x0 && c != U' ') {
        quads.push_back({{x + g->x0 * scale, baseline + g->y0 * scale},
                         {x + g->x1 * scale, baseline + g->y1 * scale},
                         {g->u0, g->v0},
                         {g->u1, g->v1}});
      }
      x += g->advance * scale;
    }
    top -= lineHeight;
  }
  return quads;
}

}  // namespace platform
