#pragma once
// Interface images packed into shared pages, so a screen of panels, icons and bars draws in a
// few calls: a texture switch ends a call, and each call has a cost of its own on every GL.
// Each image keeps a border of its own edge pixels around it and starts on a 16-texel step, so
// the page's smaller levels hold, well into the distance, nothing but the image's own texels:
// it looks as it would from a texture of its own clamped at its edges. The pages keep all their
// levels in memory and bring them up to date over just the rectangle a new image covers, so
// packing one while the game runs costs a fraction of a millisecond.
// Pure data: the renderer uploads what changed (Page::changed) to its GL textures.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform {

class Texture;

class UiAtlas {
 public:
  static constexpr int kPageSize = 1024;
  // The largest image packed, in either direction; larger ones keep a texture of their own.
  static constexpr int kLargest = 256;
  static constexpr int kBorder = 16;
  static constexpr int kLevels = 11;  // 1024 down to 1

  struct Region {
    // -1: not packed (too large); the image is drawn from its own texture.
    int page = -1;
    // Texture coordinates of the image in the page: offset (x, y) and scale (z, w). The image's
    // top row lies at the highest coordinate, as GL reads an image uploaded top row last.
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
  };

  struct Page {
    // RGBA texels of each level, the bottom row first as GL takes them.
    std::array<std::vector<std::uint8_t>, kLevels> levels;
    // Per level, the texels changed since the renderer last took them: x0, y0, x1, y1 (ends
    // exclusive); empty when x0 >= x1.
    std::array<glm::ivec4, kLevels> changed{};
    // The shelf being filled: the corner of its next slot and its height, in texels of level 0.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
  };

  static int LevelSize(int level) { return kPageSize >> level; }

  // Where `texture` lies, packed on first sight. The atlas keeps the texture alive.
  const Region& Place(const std::shared_ptr<const Texture>& texture);
  // Forgets every image and page, so the next ones pack together from the start (a new scene's).
  void Clear();
  std::vector<Page>& pages() { return pages_; }
  const std::vector<Page>& pages() const { return pages_; }

 private:
  struct Entry {
    Region region;
    std::shared_ptr<const Texture> keep;
  };
  // A free corner for a slot of w x h texels (level 0), opening a page when none has room.
  glm::ivec2 Allocate(int w, int h, int& page);
  void Copy(Page& p, const Texture& t, glm::ivec2 slot);
  static void Reduce(Page& p, int level, glm::ivec4 area);
  std::unordered_map<const Texture*, Entry> entries_;
  std::vector<Page> pages_;
};

}  // namespace platform
