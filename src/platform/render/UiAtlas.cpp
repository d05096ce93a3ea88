/*
 * Copies small images into shared pages and tells the caller which page and coordinates to draw
 * from. Place looks a texture up and, on first sight, has Allocate find a slot and Copy fill it,
 * with Reduce rebuilding the smaller levels. Grow widens each level's changed rectangle for the
 * renderer to upload.
 */
#include "platform/render/UiAtlas.h"

#include <algorithm>
#include <cstddef>

#include "platform/ui/Texture.h"

namespace platform {

namespace {

// Slots start on this step, so the first levels of an image lie on whole texels of their own.
constexpr int kStep = 16;

// A 40-texel side with two 16-texel borders is 72, which rounds up to 80.
int RoundUp(int v) { return (v + kStep - 1) / kStep * kStep; }

std::uint8_t* At(UiAtlas::Page& p, int level, int x, int y) {
  const std::size_t size = static_cast<std::size_t>(UiAtlas::LevelSize(level));
  return p.levels[static_cast<std::size_t>(level)].data() + (static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)) * 4;
}

void Grow(glm::ivec4& changed, const glm::ivec4& area) {
  // An empty rectangle is replaced, not joined, or its zeros would stretch the result to the
  // page's corner.
  if (changed.x >= changed.z) {
    changed = area;
    return;
  }
  changed = {std::min(changed.x, area.x), std::min(changed.y, area.y), std::max(changed.z, area.z), std::max(changed.w, area.w)};
}

}  // namespace

const UiAtlas::Region& UiAtlas::Place(const std::shared_ptr<const Texture>& texture) {
  static const Region kOwn{};
  if (!texture) return kOwn;
  // Pixels are read only on first sight. The returned reference survives later insertions, since
  // map nodes do not move, but not Clear.
  if (auto it = entries_.find(texture.get()); it != entries_.end()) return it->second.region;
  // Entered before the size test, so an unpacked image is remembered too, with page -1.
  Entry& e = entries_[texture.get()];
  // The key is a bare address; holding the texture keeps that address from being reused by another
  // one.
  e.keep = texture;
  const int w = texture->width(), h = texture->height();
  if (w < 1 || h < 1 || w > kLargest || h > kLargest) return e.region;
  int page = 0;
  const glm::ivec2 slot = Allocate(RoundUp(w + 2 * kBorder), RoundUp(h + 2 * kBorder), page);
  Copy(pages_[static_cast<std::size_t>(page)], *texture, slot);
  const float size = static_cast<float>(kPageSize);
  e.region.page = page;
  // The border is left out: a 64-texel width in a slot at x = 0 gives offset 16/1024 and scale
  // 64/1024.
  e.region.uv = {static_cast<float>(slot.x + kBorder) / size, static_cast<float>(slot.y + kBorder) / size,
                 static_cast<float>(w) / size, static_cast<float>(h) / size};
  return e.region;
}

void UiAtlas::Clear() {
  entries_.clear();
  pages_.clear();
}

glm::ivec2 UiAtlas::Allocate(int w, int h, int& page) {
  if (!pages_.empty()) {
    Page& p = pages_.back();
    // The row is full, so a new shelf opens above the tallest slot of this one.
    if (p.shelfX + w > kPageSize) {
      p.shelfY += p.shelfHeight;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfY + h <= kPageSize) {
      const glm::ivec2 at(p.shelfX, p.shelfY);
      p.shelfX += w;
      p.shelfHeight = std::max(p.shelfHeight, h);
      page = static_cast<int>(pages_.size()) - 1;
      return at;
    }
  }
  // Only the newest page is ever filled; room left on earlier pages stays unused.
  Page& p = pages_.emplace_back();
  for (int l = 0; l < kLevels; ++l) {
    p.levels[static_cast<std::size_t>(l)].assign(static_cast<std::size_t>(LevelSize(l)) * LevelSize(l) * 4, 0);
  }
  // A new page goes up whole.
  for (int l = 0; l < kLevels; ++l) p.changed[static_cast<std::size_t>(l)] = {0, 0, LevelSize(l), LevelSize(l)};
  p.shelfX = w;
  p.shelfHeight = h;
  page = static_cast<int>(pages_.size()) - 1;
  return {0, 0};
}

// The image with its edges drawn out to the slot's sides; the page's top-down rows turned to
// GL's bottom-up order; then each smaller level over the slot's area.
void UiAtlas::Copy(Page& p, const Texture& t, glm::ivec2 slot) {
  const int w = t.width(), h = t.height();
  const int sw = RoundUp(w + 2 * kBorder), sh = RoundUp(h + 2 * kBorder);
  const std::uint8_t* src = t.pixels().data();
  for (int y = 0; y < sh; ++y) {
    // For h = 4, slot rows up to 16 read image row 3, the bottom one, and rows from 19 up read row
    // 0.
    const int row = h - 1 - std::clamp(y - kBorder, 0, h - 1);
    for (int x = 0; x < sw; ++x) {
      const int col = std::clamp(x - kBorder, 0, w - 1);
      std::copy_n(src + (static_cast<std::size_t>(row) * static_cast<std::size_t>(w) + static_cast<std::size_t>(col)) * 4, 4,
                  At(p, 0, slot.x + x, slot.y + y));
    }
  }
  glm::ivec4 area(slot.x, slot.y, slot.x + sw, slot.y + sh);
  Grow(p.changed[0], area);
  for (int l = 1; l < kLevels; ++l) {
    // Rounds outward to cover every texel touched: 16..96 is 1..6 at level 4 and 0..3 at level 5,
    // where neighbouring slots begin to share texels.
    area = {area.x / 2, area.y / 2, (area.z + 1) / 2, (area.w + 1) / 2};
    // Levels go in ascending order because each is averaged from the one just finished.
    Reduce(p, l, area);
    Grow(p.changed[static_cast<std::size_t>(l)], area);
  }
}

// Each texel of `level` in `area` the mean of the four beneath it, as GL's own mipmaps are.
void UiAtlas::Reduce(Page& p, int level, glm::ivec4 area) {
  for (int y = area.y; y < area.w; ++y) {
    for (int x = area.x; x < area.z; ++x) {
      const std::uint8_t* a = At(p, level - 1, 2 * x, 2 * y);
      const std::uint8_t* b = At(p, level - 1, 2 * x, 2 * y + 1);
      std::uint8_t* out = At(p, level, x, y);
      for (int k = 0; k < 4; ++k) {
        // Index k + 4 is the next texel in the row, and the 2 rounds to nearest: a sum of 6 gives
        // 2, not 1.
        out[k] = static_cast<std::uint8_t>((a[k] + a[k + 4] + b[k] + b[k + 4] + 2) / 4);
      }
    }
  }
}

}  // namespace platform
