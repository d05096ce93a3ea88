#pragma once
// A TrueType font baked into a texture with stb_truetype: Latin, Latin-1, Latin Extended-A,
// Greek, Cyrillic and common punctuation. Fonts are files in the assets folder's fonts/.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/Texture.h"

namespace platform {

class FontAtlas {
 public:
  struct Glyph {
    // Quad corners relative to the pen on the baseline, y up, in pixels at the baked size.
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float advance;
  };

  // The atlas of a font file name ("DejaVuSans.ttf"); null (with one warning) when not found.
  static FontAtlas* Get(const std::string& fontName);
  static std::filesystem::path Find(const std::string& fontName);

  const Glyph* Find(char32_t codepoint) const;
  float bakedSize() const { return bakedSize_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  const TextureRef& texture() const { return texture_; }

  explicit FontAtlas(const std::filesystem::path& file);

 private:
  float bakedSize_ = 64.0f;
  float ascent_ = 0.0f;
  float descent_ = 0.0f;
  float lineGap_ = 0.0f;
  std::unordered_map<char32_t, Glyph> glyphs_;
  TextureRef texture_;
};

}  // namespace platform
