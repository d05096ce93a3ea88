// Interface images packed into shared pages: where each lands, the border of its own edge
// pixels, the smaller levels kept in step, and what goes on a page of its own or none.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/render/UiAtlas.h"
#include "platform/ui/Texture.h"

namespace {

using platform::Texture;
using platform::UiAtlas;
using Rgba = std::array<std::uint8_t, 4>;

constexpr int kPage = 1024;

std::shared_ptr<const Texture> Noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  for (auto& v : px) v = static_cast<std::uint8_t>(rng());
  return std::make_shared<Texture>("noise", w, h, std::move(px));
}

Rgba Texel(const UiAtlas::Page& p, int level, int x, int y) {
  const int size = kPage >> level;
  const std::uint8_t* t = p.levels[static_cast<std::size_t>(level)].data() + (static_cast<std::size_t>(y) * size + x) * 4;
  return {t[0], t[1], t[2], t[3]};
}

Rgba Pixel(const Texture& t, int x, int y) {
  const std::uint8_t* p = t.pixels().data() + (static_cast<std::size_t>(y) * t.width() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The region's first texel of the image's bottom row, in the page's texels.
std::pair<int, int> Origin(const UiAtlas::Region& r) {
  return {static_cast<int>(r.uv.x * kPage + 0.5f), static_cast<int>(r.uv.y * kPage + 0.5f)};
}

TEST(UiAtlasTest, AnImageLiesWhereItsRegionSaysWithItsEdgesDrawnOutAround) {
  UiAtlas atlas;
  atlas.Place(Noise(5, 9, 1));  // something before it, so the second does not sit at the corner
  const auto image = Noise(3, 2, 2);
  const UiAtlas::Region r = atlas.Place(image);
  ASSERT_EQ(r.page, 0);
  EXPECT_FLOAT_EQ(r.uv.z, 3.0f / kPage);
  EXPECT_FLOAT_EQ(r.uv.w, 2.0f / kPage);
  const auto [x0, y0] = Origin(r);
  EXPECT_EQ(x0 % 16, 0) << "a slot's image starts on a 16-texel step";
  EXPECT_EQ(y0 % 16, 0);
  const UiAtlas::Page& p = atlas.pages()[0];
  // The image's top row lies at the top of its region (GL reads rows bottom first).
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(Texel(p, 0, x0 + x, y0 + 1 - y), Pixel(*image, x, y)) << x << "," << y;
  }
  // Each border texel repeats the nearest edge pixel, out to 16 texels; corners take the corner.
  EXPECT_EQ(Texel(p, 0, x0 - 1, y0), Pixel(*image, 0, 1));
  EXPECT_EQ(Texel(p, 0, x0 - 16, y0 + 1), Pixel(*image, 0, 0));
  EXPECT_EQ(Texel(p, 0, x0 + 3 + 15, y0 + 1), Pixel(*image, 2, 0));
  EXPECT_EQ(Texel(p, 0, x0 + 2, y0 + 2 + 15), Pixel(*image, 2, 0));
  EXPECT_EQ(Texel(p, 0, x0 - 16, y0 - 16), Pixel(*image, 0, 1));
  EXPECT_EQ(Texel(p, 0, 600, 600), (Rgba{0, 0, 0, 0})) << "the rest of the page stays clear";
}

TEST(UiAtlasTest, EverySmallerLevelIsTheMeanOfTheOneBelowAfterEachImage) {
  UiAtlas atlas;
  unsigned seed = 10;
  for (auto [w, h] : {std::pair{256, 256}, {17, 5}, {1, 1}, {256, 52}, {100, 200}}) {
    atlas.Place(Noise(w, h, ++seed));
    const UiAtlas::Page& p = atlas.pages()[0];
    for (int l = 1; l < UiAtlas::kLevels; ++l) {
      int wrong = 0;
      for (int y = 0; y < (kPage >> l); ++y) {
        for (int x = 0; x < (kPage >> l); ++x) {
          const Rgba a = Texel(p, l - 1, 2 * x, 2 * y), b = Texel(p, l - 1, 2 * x + 1, 2 * y);
          const Rgba c = Texel(p, l - 1, 2 * x, 2 * y + 1), d = Texel(p, l - 1, 2 * x + 1, 2 * y + 1);
          const Rgba t = Texel(p, l, x, y);
          for (int k = 0; k < 4; ++k) wrong += t[k] != (a[k] + b[k] + c[k] + d[k] + 2) / 4;
        }
      }
      EXPECT_EQ(wrong, 0) << "level " << l << " after a " << w << "x" << h << " image";
    }
  }
}

TEST(UiAtlasTest, ImagesFillPagesInTurnAndLargeOnesKeepTheirOwnTexture) {
  UiAtlas atlas;
  for (auto [w, h] : {std::pair{257, 10}, {10, 257}, {0, 0}}) {
    EXPECT_EQ(atlas.Place(Noise(w, h, 3)).page, -1) << w << "x" << h;
  }
  EXPECT_EQ(atlas.Place(nullptr).page, -1);
  EXPECT_TRUE(atlas.pages().empty());
  // 256 texels and their borders take 288: three to a row, nine to a page.
  std::vector<std::shared_ptr<const Texture>> icons;
  std::vector<UiAtlas::Region> regions;
  for (int i = 0; i < 10; ++i) {
    icons.push_back(Noise(256, 256, 20 + i));
    regions.push_back(atlas.Place(icons.back()));
  }
  for (int i = 0; i < 9; ++i) EXPECT_EQ(regions[static_cast<std::size_t>(i)].page, 0) << i;
  EXPECT_EQ(regions[9].page, 1);
  EXPECT_EQ(Origin(regions[9]), (std::pair{16, 16}));
  for (int i = 0; i < 9; ++i) {
    for (int j = i + 1; j < 9; ++j) {
      const auto [ax, ay] = Origin(regions[static_cast<std::size_t>(i)]);
      const auto [bx, by] = Origin(regions[static_cast<std::size_t>(j)]);
      EXPECT_TRUE(std::abs(ax - bx) >= 288 || std::abs(ay - by) >= 288) << i << " and " << j << " overlap";
    }
  }
  // Placed again, an image keeps its region and changes nothing.
  atlas.pages()[0].changed.fill(glm::ivec4(0));
  EXPECT_EQ(atlas.Place(icons[4]).uv, regions[4].uv);
  EXPECT_GE(atlas.pages()[0].changed[0].x, atlas.pages()[0].changed[0].z);
  atlas.Clear();
  EXPECT_TRUE(atlas.pages().empty());
  const UiAtlas::Region again = atlas.Place(icons[4]);
  EXPECT_EQ(again.page, 0);
  EXPECT_EQ(Origin(again), (std::pair{16, 16}));
}

TEST(UiAtlasTest, APageMarksWhatChangedAtEveryLevelSinceItWasTaken) {
  UiAtlas atlas;
  atlas.Place(Noise(40, 40, 5));
  UiAtlas::Page& p = atlas.pages()[0];
  // A new page goes up whole.
  EXPECT_EQ(p.changed[0], glm::ivec4(0, 0, kPage, kPage));
  EXPECT_EQ(p.changed[10], glm::ivec4(0, 0, 1, 1));
  p.changed.fill(glm::ivec4(0));
  // The second slot starts 80 texels in (40 and two borders of 16, rounded up to 16).
  atlas.Place(Noise(20, 10, 6));
  EXPECT_EQ(p.changed[0], glm::ivec4(80, 0, 80 + 64, 48));
  EXPECT_EQ(p.changed[1], glm::ivec4(40, 0, 72, 24));
  EXPECT_EQ(p.changed[5], glm::ivec4(2, 0, 5, 2));
}

}  // namespace
