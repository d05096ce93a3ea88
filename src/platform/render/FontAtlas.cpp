/*
 * Turns a font file into one square texture of glyphs plus a table of quads, and keeps the result
 * by font name. Get looks in its cache first; on a miss it resolves the name to a path and runs
 * the constructor, which measures the font, packs each range of characters and builds the texture.
 * Text code then asks the atlas for one character at a time, with fallbacks for those it lacks.
 */
#include "platform/render/FontAtlas.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/core/Log.h"
#include "platform/data/AssetName.h"
#include "platform/data/DataError.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

struct Range {
  int first;
  int count;
};
// Each entry is a first code point and a count, not a last one: {32, 95} covers 32 to 126. U+FFFD
// is baked because the glyph lookup falls back to it.
constexpr Range kRanges[] = {{32, 95}, {160, 224}, {0x370, 0x90}, {0x400, 0x60}, {0x2010, 0x30}, {0x20AC, 1}, {0xFFFD, 1}};
constexpr int kAtlasSize = 1024;

}  // namespace

// The game brings its fonts in the assets folder, so no font of the system is ever needed.
fs::path FontAtlas::Find(const std::string& fontName) {
  const Engine* e = Engine::TryCurrent();
  const fs::path file = AssetPath(e ? e->config().assetsDir : DefaultAssetsDir(), "fonts/" + fontName);
  std::error_code ec;
  return fs::is_regular_file(file, ec) ? file : fs::path();
}

FontAtlas* FontAtlas::Get(const std::string& fontName) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<FontAtlas>> cache;
  // Held through the load as well, so two threads asking for the same font cannot bake it twice.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(fontName); it != cache.end()) return it->second.get();
  std::unique_ptr<FontAtlas> atlas;
  try {
    const fs::path file = Find(fontName);
    if (file.empty()) throw std::runtime_error("no such file in the assets folder's fonts/");
    atlas = std::make_unique<FontAtlas>(file);
  } catch (const std::exception& e) {
    Log::Warning("Font " + fontName + ": " + e.what());
  }
  FontAtlas* raw = atlas.get();
  // A failed load is stored too, as null, so later calls return null without trying the file or
  // warning again. Entries are never erased, which keeps returned pointers valid.
  cache[fontName] = std::move(atlas);
  return raw;
}

FontAtlas::FontAtlas(const fs::path& file) {
  const std::string bytes = ReadWholeFile(file);
  // stb keeps a pointer into this buffer instead of copying it, so it must outlive every use of
  // `info`.
  std::vector<unsigned char> ttf(bytes.begin(), bytes.end());
  stbtt_fontinfo info;
  if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    throw std::runtime_error("cannot read " + file.string());
  }
  // Scales ascent minus descent to the baked size of 64 pixels; descent is normally negative, so
  // lineHeight() subtracts it and gives 64 plus the gap.
  const float scale = stbtt_ScaleForPixelHeight(&info, bakedSize_);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  ascent_ = ascent * scale;
  descent_ = descent * scale;
  lineGap_ = gap * scale;

  std::vector<unsigned char> alpha(static_cast<std::size_t>(kAtlasSize) * kAtlasSize);
  stbtt_pack_context pack;
  if (!stbtt_PackBegin(&pack, alpha.data(), kAtlasSize, kAtlasSize, 0, 2, nullptr)) throw std::runtime_error("cannot pack glyphs");
  stbtt_PackSetOversampling(&pack, 1, 1);
  for (const Range& r : kRanges) {
    std::vector<stbtt_packedchar> chars(static_cast<std::size_t>(r.count));
    stbtt_PackFontRange(&pack, ttf.data(), 0, bakedSize_, r.first, r.count, chars.data());
    for (int i = 0; i < r.count; ++i) {
      stbtt_aligned_quad q;
      float x = 0, y = 0;
      stbtt_GetPackedQuad(chars.data(), kAtlasSize, kAtlasSize, i, &x, &y, &q, 0);
      const stbtt_packedchar& c = chars[static_cast<std::size_t>(i)];
      // `chars` starts zeroed, so such an entry was never filled in. A space has an advance and
      // stays.
      if (c.x1 == 0 && c.y1 == 0 && c.xadvance == 0) continue;
      // stb's quads have y down; ours have y up.
      glyphs_[static_cast<char32_t>(r.first + i)] = {q.x0, -q.y1, q.x1, -q.y0, q.s0, q.t1, q.s1, q.t0, c.xadvance};
    }
  }
  stbtt_PackEnd(&pack);

  std::vector<std::uint8_t> rgba(alpha.size() * 4);
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    // White everywhere, with the coverage in alpha, so filtering at a glyph's edge blends no dark
    // colour in.
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = alpha[i];
  }
  texture_ = std::make_shared<Texture>("font:" + file.filename().string(), kAtlasSize, kAtlasSize, std::move(rgba));
}

// Tries the character, then U+FFFD, then a question mark; null only when the font gave none of
// them.
const FontAtlas::Glyph* FontAtlas::Find(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find(U'\uFFFD');
  if (it != glyphs_.end()) return &it->second;
  it = glyphs_.find(U'?');
  return it == glyphs_.end() ? nullptr : &it->second;
}

}  // namespace platform
