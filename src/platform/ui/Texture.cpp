#include "platform/ui/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/data/AssetName.h"
#include "platform/data/DataError.h"

namespace platform {
namespace fs = std::filesystem;

// `rgba` must hold width * height * 4 bytes; it is moved in, not copied.
Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(rgba)) {}

fs::path CurrentAssetsDir() {
  if (Engine* e = Engine::TryCurrent()) return e->config().assetsDir;
  return DefaultAssetsDir();
}

namespace {

using Shade = std::function<glm::vec4(float u, float v)>;

// Samples the shade at pixel centres, so u and v stay strictly between 0 and 1. Each channel is
// clamped before it becomes a byte, which lets patterns overshoot 1; adding 0.5 rounds to the
// nearest, so 0.5 becomes 128.
TextureRef Generate(const std::string& name, int size, const Shade& shade) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const glm::vec4 c = shade((x + 0.5f) / size, (y + 0.5f) / size);
      for (int k = 0; k < 4; ++k) {
        px[(static_cast<std::size_t>(y) * size + x) * 4 + k] =
            static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
      }
    }
  }
  return std::make_shared<Texture>(name, size, size, std::move(px));
}

// Cheap smooth value noise that tiles over the unit square.
float Hash(int x, int y) {
  // Unsigned arithmetic, because the products are meant to wrap around, which would be undefined
  // for signed integers. The low 16 bits give a result from 0 to 1, both included.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
float Noise(float u, float v, int cells) {
  const float x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  // Lattice coordinates wrap, so opposite edges share their values: with 6 cells, the right
  // neighbour of column 5 is column 0. Adding `cells` before the second remainder keeps negative
  // indices in range.
  auto at = [cells](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells); };
  // Smoothstep weights have zero slope at the lattice points, which hides the grid that plain
  // linear blending would show.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// The distance to the nearest and to the second nearest of jittered points, one a cell of a
// `cells` x `cells` grid that tiles the unit square, and a number for the nearest one's cell.
struct Cells {
  float nearest, second, id;
};
Cells Voronoi(float u, float v, int cells, int seed) {
  const float x = u * cells, y = v * cells;
  const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
  // The starting 9 is larger than any distance within the 3 x 3 neighbourhood searched below, so
  // the first two points always replace it.
  Cells c{9.0f, 9.0f, 0.0f};
  for (int j = -1; j <= 1; ++j) {
    for (int i = -1; i <= 1; ++i) {
      const int gx = ((cx + i) % cells + cells) % cells, gy = ((cy + j) % cells + cells) % cells;
      // The hash takes the wrapped cell but the position the unwrapped one. A point across the
      // border thus has the same jitter as its twin on the far side, yet its distance is measured
      // to the near copy. The jitter keeps each point 0.15 to 0.85 of the way across its cell.
      const float px = cx + i + 0.15f + 0.7f * Hash(gx + seed, gy), py = cy + j + 0.15f + 0.7f * Hash(gx, gy + seed);
      const float d = std::hypot(x - px, y - py);
      if (d < c.nearest) {
        // The old nearest point becomes the second nearest; overwriting it would lose the gap that
        // the patterns draw their joints from.
        c.second = c.nearest;
        c.nearest = d;
        c.id = Hash(gx * 7 + seed, gy * 13);
      } else if (d < c.second) {
        c.second = d;
      }
    }
  }
  return c;
}

float Grey(float k) { return std::clamp(k, 0.0f, 1.0f); }

// Patterns for the tops of a zone's pieces: grey detail around 0.5 that the shader turns into
// brighter and darker patches of the zone's own colour.
glm::vec4 GrassPattern(float u, float v) {
  // Soft clumps, finer tufts, and a few light flecks of flowers.
  const float clumps = 0.6f * Noise(u, v, 6) + 0.4f * Noise(u, v, 14);
  // Halving v makes the tufts twice as long along v as along u.
  const float tufts = Noise(u, v * 0.5f, 48);
  // One value per square of a 64 x 64 grid, so a fleck is a whole square, and about 1.5% of the
  // squares get one.
  const float fleck = Hash(static_cast<int>(u * 64), static_cast<int>(v * 64)) > 0.985f ? 0.35f : 0.0f;
  const float k = Grey(0.22f + 0.45f * clumps + 0.3f * tufts + fleck);
  return {k, k, k, 1};
}

glm::vec4 StonePattern(float u, float v) {
  // Cobbles of their own shade, with dark joints between them.
  const Cells c = Voronoi(u, v, 6, 17);
  // The two distances are equal on the border between cobbles, so the difference is 0 there and
  // the joint darkest; full shade is reached at a difference of 1/6.
  const float joint = std::clamp((c.second - c.nearest) * 6.0f, 0.0f, 1.0f);
  const float grain = Noise(u, v, 40);
  const float k = Grey((0.35f + 0.35f * c.id + 0.15f * grain) * (0.35f + 0.65f * joint));
  return {k, k, k, 1};
}

glm::vec4 IcePattern(float u, float v) {
  // Broad frosted patches crossed by thin bright cracks.
  const float frost = 0.6f * Noise(u, v, 5) + 0.4f * Noise(u, v, 11);
  const Cells c = Voronoi(u, v, 4, 5);
  const float crack = 1.0f - std::clamp((c.second - c.nearest) * 14.0f, 0.0f, 1.0f);
  // Squaring narrows the bright line: halfway down its slope, 0.5 adds only a quarter of the full
  // 0.45.
  const float k = Grey(0.3f + 0.35f * frost + 0.45f * crack * crack);
  return {k, k, k, 1};
}

glm::vec4 SlatePattern(float u, float v) {
  // Flagstones in offset rows, each its own shade, with a fine grain.
  const int rows = 5;
  const int row = static_cast<int>(v * rows);
  const float shift = (row % 2) * 0.5f;
  const float x = u * 4 + shift, y = v * rows;
  // On shifted rows x runs up to 4.5, so the half stone at the right edge gets column 4 % 4 = 0
  // and shares its shade with its other half at the left edge.
  const int col = static_cast<int>(std::floor(x)) % 4;
  const float fx = x - std::floor(x), fy = y - std::floor(y);
  // The distance to the closest side of the stone, in stone units; the joint fades out as this
  // reaches 1/14.
  const float edge = std::min({fx, 1.0f - fx, fy * 1.25f, (1.0f - fy) * 1.25f});
  const float joint = std::clamp(edge * 14.0f, 0.0f, 1.0f);
  const float k = Grey((0.4f + 0.3f * Hash(col, row) + 0.12f * Noise(u, v, 32)) * (0.4f + 0.6f * joint));
  return {k, k, k, 1};
}

// The table holds makers, not textures: it is built on the first call, and a pattern is drawn only
// when its maker runs.
const std::map<std::string, std::function<TextureRef(const std::string&)>>& BuiltIns() {
  static const std::map<std::string, std::function<TextureRef(const std::string&)>> table = {
      {"white", [](const std::string& n) { return Generate(n, 4, [](float, float) { return glm::vec4(1); }); }},
      {"checker",
       [](const std::string& n) {
         return Generate(n, 64, [](float u, float v) {
           const bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2;
           return odd ? glm::vec4(0.82f, 0.82f, 0.86f, 1) : glm::vec4(1);
         });
       }},
      {"stripes",
       [](const std::string& n) {
         return Generate(n, 64, [](float u, float) {
           return (static_cast<int>(u * 8) % 2) ? glm::vec4(0.85f, 0.85f, 0.9f, 1) : glm::vec4(1);
         });
       }},
      {"noise",
       [](const std::string& n) {
         return Generate(n, 128, [](float u, float v) {
           const float k = 0.75f + 0.25f * (0.6f * Noise(u, v, 8) + 0.4f * Noise(u, v, 16));
           return glm::vec4(k, k, k, 1);
         });
       }},
      {"water",
       [](const std::string& n) {
         return Generate(n, 128, [](float u, float v) {
           const float w = Noise(u, v, 6) * 0.6f + Noise(u, v, 12) * 0.4f;
           // Only noise above 0.62 makes a crest. At w = 0.8 the crest is 1 and k is 1.22, which
           // Generate clamps to white.
           const float crest = std::clamp((w - 0.62f) * 6.0f, 0.0f, 1.0f);
           const float k = 0.85f + 0.15f * w + 0.25f * crest;
           return glm::vec4(k, k, k, 1);
         });
       }},
      {"waterfall",
       [](const std::string& n) {
         return Generate(n, 128, [](float u, float v) {
           // Quartering v stretches the noise into streaks four times as long as they are wide.
           const float streak = Noise(u, v * 0.25f, 16);
           const float foam = std::clamp((Noise(u, v, 8) - 0.55f) * 4.0f, 0.0f, 1.0f);
           const float k = 0.7f + 0.3f * streak;
           return glm::vec4(k + foam * 0.3f, k + foam * 0.3f, 1.0f, 0.85f + 0.15f * foam);
         });
       }},
      {"dots",
       [](const std::string& n) {
         return Generate(n, 64, [](float u, float v) {
           const float du = std::fmod(u * 4, 1.0f) - 0.5f, dv = std::fmod(v * 4, 1.0f) - 0.5f;
           // 0.09 is 0.3 squared, so each dot has a radius of 0.3 of its cell.
           return du * du + dv * dv < 0.09f ? glm::vec4(0.85f, 0.85f, 0.9f, 1) : glm::vec4(1);
         });
       }},
      {"circle",
       [](const std::string& n) {
         return Generate(n, 64, [](float u, float v) {
           const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
           // Alpha falls from 1 to 0 over the last 1/32 of the radius, which is one pixel at this
           // size, giving a smooth rim.
           return glm::vec4(1, 1, 1, std::clamp((1.0f - d) * 32.0f, 0.0f, 1.0f));
         });
       }},
      {"grass", [](const std::string& n) { return Generate(n, 256, GrassPattern); }},
      {"stone", [](const std::string& n) { return Generate(n, 256, StonePattern); }},
      {"ice", [](const std::string& n) { return Generate(n, 256, IcePattern); }},
      {"slate", [](const std::string& n) { return Generate(n, 256, SlatePattern); }},
      {"soft",
       [](const std::string& n) {
         return Generate(n, 64, [](float u, float v) {
           // Corners lie up to 1.41 from the centre. Without the limit `a` would go negative there
           // and the curve below would rise again, making the corners visible.
           const float d = std::min(1.0f, std::hypot(u - 0.5f, v - 0.5f) * 2.0f);
           const float a = 1.0f - d;
           return glm::vec4(1, 1, 1, a * a * (3 - 2 * a));
         });
       }},
  };
  return table;
}

TextureRef LoadImageFile(const std::string& name, const fs::path& file) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(file);
  } catch (const FileReadError& e) {
    throw DataError("cannot read the image " + file.string() + ": " + e.what());
  }
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &w, &h, &channels, 4);
  if (!data) {
    throw DataError("cannot read the image " + file.string() + ": " + stbi_failure_reason());
  }
  std::vector<std::uint8_t> px(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(name, w, h, std::move(px));
}

// The folder's own image first. A folder that holds only the SVG of an icon (assets/ as written)
// takes the image rendered from it at build time.
fs::path FindImageFile(const std::string& name, const fs::path& assetsDir) {
  std::error_code ec;
  const fs::path own = AssetPath(assetsDir, name);
  if (fs::exists(own, ec)) return own;
#ifdef TC_GENERATED_ASSETS_DIR
  const fs::path source = AssetPath(assetsDir, fs::path(name).replace_extension(".svg").string());
  if (const fs::path built = fs::path(TC_GENERATED_ASSETS_DIR) / name;
      fs::is_regular_file(source, ec) && fs::is_regular_file(built, ec)) {
    return built;
  }
#endif
  return {};
}

}  // namespace

TextureRef Texture::Load(const std::string& name) { return Load(name, CurrentAssetsDir()); }

TextureRef Texture::Load(const std::string& name, const fs::path& assetsDir) {
  static std::mutex mutex;
  static std::map<std::string, TextureRef> cache;
  const auto& builtIns = BuiltIns();
  const auto builtIn = builtIns.find(name);
  const std::string key = builtIn != builtIns.end() ? name : (assetsDir / name).lexically_normal().string();
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  TextureRef t;
  if (builtIn != builtIns.end()) {
    t = builtIn->second(name);
  } else {
    if (!IsAssetName(name)) {
      throw DataError("texture '" + name + "' must be a path inside the assets folder");
    }
    const fs::path file = FindImageFile(name, assetsDir);
    if (file.empty()) throw DataError("no texture '" + name + "' (not built in, no file " + (assetsDir / name).string() + ")");
    t = LoadImageFile(name, file);
  }
  cache[key] = t;
  return t;
}

std::vector<std::string> Texture::BuiltInNames() {
  std::vector<std::string> names;
  for (const auto& [name, make] : BuiltIns()) names.push_back(name);
  return names;
}

void ValueCodec<TextureRef>::Read(const nlohmann::json& j, TextureRef& out, ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a texture name, got " + j.dump());
  // A DataError from Load is reported through the context, as the type mismatch above is.
  try {
    out = Texture::Load(j.get<std::string>(), ctx.AssetsDir());
  } catch (const DataError& e) {
    ctx.Fail(e.what());
  }
}

nlohmann::json ValueCodec<TextureRef>::Write(const TextureRef& t) { return t ? nlohmann::json(t->name()) : nlohmann::json(nullptr); }

}  // namespace platform
