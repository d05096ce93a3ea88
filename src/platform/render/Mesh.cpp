#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <mutex>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "platform/data/DataError.h"
#include "platform/data/ReadContext.h"
#include "platform/render/ModelFile.h"

namespace platform {

Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)) {
  if (vertices_.empty()) return;
  boundsMin_ = boundsMax_ = vertices_.front().position;
  for (const Vertex& v : vertices_) {
    boundsMin_ = glm::min(boundsMin_, v.position);
    boundsMax_ = glm::max(boundsMax_, v.position);
  }
}

namespace {

constexpr float kPi = glm::pi<float>();

struct Builder {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> i;
  std::uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    v.push_back({p, n, uv, glm::vec4(1.0f)});
    return static_cast<std::uint32_t>(v.size() - 1);
  }
  // Triangles wind clockwise seen from the front (left-handed world, front faces clockwise).
  void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) { i.insert(i.end(), {a, b, c, a, c, d}); }
  // A surface of revolution around +Y: `profile(t)` gives (radius, height) for t in 0..1.
  void Lathe(int segments, int rings, const std::function<glm::vec2(float)>& profile) {
    const std::uint32_t base = static_cast<std::uint32_t>(v.size());
    for (int r = 0; r <= rings; ++r) {
      const float t = static_cast<float>(r) / rings;
      glm::vec2 p = profile(t);
      // A pole's points all on the axis, so its triangles there have no area at all (rounding
      // would leave them slivers of either winding).
      if (std::abs(p.x) < 1e-5f) p.x = 0.0f;
      const float e = 1e-3f;
      const glm::vec2 d = profile(std::min(1.0f, t + e)) - profile(std::max(0.0f, t - e));
      for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * s / segments;
        const glm::vec3 dir(std::cos(a), 0, std::sin(a));
        // The outward normal is perpendicular to the profile's tangent.
        glm::vec3 n = dir * d.y - glm::vec3(0, 1, 0) * d.x;
        if (glm::length(n) < 1e-6f) n = glm::vec3(0, p.y >= 0 ? 1.0f : -1.0f, 0);
        Add(dir * p.x + glm::vec3(0, p.y, 0), glm::normalize(n), {static_cast<float>(s) / segments, t});
      }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
      for (int s = 0; s < segments; ++s) {
        const std::uint32_t a = base + r * row + s;
        Quad(a, a + row, a + row + 1, a + 1);
      }
    }
  }
  void Disc(float y, float radius, bool up, int segments) {
    const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    const std::uint32_t c = Add({0, y, 0}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * s / segments;
      Add({std::cos(a) * radius, y, std::sin(a) * radius}, n, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = c + 1 + s;
      if (up) i.insert(i.end(), {c, a + 1, a});
      else i.insert(i.end(), {c, a, a + 1});
    }
  }
  // One triangle facing along `n`, whatever order its corners come in.
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& n) {
    const glm::vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(face, n) >= 0.0f) i.insert(i.end(), {a, b, c});
    else i.insert(i.end(), {a, c, b});
  }
  // A flat shape extruded along Z from -0.5 to 0.5: `outline` goes anticlockwise round the
  // centre, which must see every point of it (a star, a regular polygon).
  void Prism(const std::vector<glm::vec2>& outline) {
    const std::size_t n = outline.size();
    for (const float z : {-0.5f, 0.5f}) {
      const glm::vec3 normal(0, 0, z < 0 ? -1.0f : 1.0f);
      const std::uint32_t c = Add({0, 0, z}, normal, {0.5f, 0.5f});
      for (const glm::vec2& p : outline) Add({p.x, p.y, z}, normal, p + glm::vec2(0.5f));
      for (std::size_t k = 0; k < n; ++k) {
        Triangle(c, c + 1 + static_cast<std::uint32_t>(k), c + 1 + static_cast<std::uint32_t>((k + 1) % n), normal);
      }
    }
    for (std::size_t k = 0; k < n; ++k) {
      const glm::vec2 p = outline[k], q = outline[(k + 1) % n];
      // The outline runs anticlockwise, so the right-hand normal of each edge points out.
      const glm::vec3 side = glm::normalize(glm::vec3(q.y - p.y, p.x - q.x, 0.0f));
      const std::uint32_t a = Add({p.x, p.y, -0.5f}, side, {0, 0});
      const std::uint32_t b = Add({q.x, q.y, -0.5f}, side, {1, 0});
      const std::uint32_t e = Add({q.x, q.y, 0.5f}, side, {1, 1});
      const std::uint32_t f = Add({p.x, p.y, 0.5f}, side, {0, 1});
      Triangle(a, b, e, side);
      Triangle(a, e, f, side);
    }
  }
  std::shared_ptr<const Mesh> Done(const std::string& name) { return std::make_shared<Mesh>(name, std::move(v), std::move(i)); }
};

std::shared_ptr<const Mesh> MakeBox(const std::string& name, int /*step*/) {
  Builder b;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // Two axes across the face, chosen so that u x v points along -n (clockwise front).
    const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 w = glm::cross(n, u);
    const glm::vec3 c = n * 0.5f;
    const std::uint32_t a = b.Add(c - u * 0.5f - w * 0.5f, n, {0, 0});
    const std::uint32_t d = b.Add(c - u * 0.5f + w * 0.5f, n, {1, 0});
    const std::uint32_t e = b.Add(c + u * 0.5f + w * 0.5f, n, {1, 1});
    const std::uint32_t f = b.Add(c + u * 0.5f - w * 0.5f, n, {0, 1});
    b.Quad(a, f, e, d);
  }
  return b.Done(name);
}

std::shared_ptr<const Mesh> MakeSphere(const std::string& name, int step) {
  Builder b;
  b.Lathe(32 / step, 16 / step, [](float t) {
    const float a = kPi * (t - 0.5f);
    return glm::vec2(0.5f * std::cos(a), 0.5f * std::sin(a));
  });
  return b.Done(name);
}

std::shared_ptr<const Mesh> MakeCapsule(const std::string& name, int step) {
  Builder b;
  // Radius 0.5, total height 2: a half sphere, a straight part of 1, a half sphere.
  b.Lathe(32 / step, 24 / step, [](float t) {
    if (t < 1.0f / 3) {
      const float a = kPi * (t * 1.5f - 0.5f);
      return glm::vec2(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a));
    }
    if (t > 2.0f / 3) {
      const float a = kPi * ((t - 2.0f / 3) * 1.5f);
      return glm::vec2(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    return glm::vec2(0.5f, -0.5f + (t - 1.0f / 3) * 3.0f);
  });
  return b.Done(name);
}

std::shared_ptr<const Mesh> MakeCylinder(const std::string& name, int step) {
  Builder b;
  b.Lathe(32 / step, 1, [](float t) { return glm::vec2(0.5f, -1.0f + 2.0f * t); });
  b.Disc(1.0f, 0.5f, true, 32 / step);
  b.Disc(-1.0f, 0.5f, false, 32 / step);
  return b.Done(name);
}

std::shared_ptr<const Mesh> MakeCone(const std::string& name, int step) {
  Builder b;
  b.Lathe(32 / step, 1, [](float t) { return glm::vec2(0.5f * (1.0f - t), -0.5f + t); });
  b.Disc(-0.5f, 0.5f, false, 32 / step);
  return b.Done(name);
}

std::shared_ptr<const Mesh> MakeTorus(const std::string& name, int step) {
  Builder b;
  const int segments = 32 / step, sides = 16 / step;
  const float major = 0.4f, minor = 0.1f;
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * s / segments;
    const glm::vec3 dir(std::cos(a), 0, std::sin(a));
    for (int k = 0; k <= sides; ++k) {
      const float c = 2 * kPi * k / sides;
      const glm::vec3 n = dir * std::cos(c) + glm::vec3(0, std::sin(c), 0);
      b.Add(dir * major + n * minor, n, {static_cast<float>(s) / segments, static_cast<float>(k) / sides});
    }
  }
  const std::uint32_t row = sides + 1;
  for (int s = 0; s < segments; ++s) {
    for (int k = 0; k < sides; ++k) {
      const std::uint32_t a = s * row + k;
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
  }
  return b.Done(name);
}

std::shared_ptr<const Mesh> MakePlane(const std::string& name, int /*step*/) {
  Builder b;
  const int n = 10;
  for (int z = 0; z <= n; ++z) {
    for (int x = 0; x <= n; ++x) {
      b.Add({-5.0f + x, 0, -5.0f + z}, {0, 1, 0}, {static_cast<float>(x) / n, static_cast<float>(z) / n});
    }
  }
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      const std::uint32_t a = z * (n + 1) + x;
      b.Quad(a, a + n + 1, a + n + 2, a + 1);
    }
  }
  return b.Done(name);
}

std::shared_ptr<const Mesh> MakeQuad(const std::string& name, int /*step*/) {
  Builder b;
  const glm::vec3 n(0, 0, -1);
  const std::uint32_t a = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
  const std::uint32_t c = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
  const std::uint32_t d = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
  const std::uint32_t e = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
  b.Quad(a, e, d, c);
  return b.Done(name);
}

// A squashed, slightly pear-shaped ball with a soft wobble, for the character.
std::shared_ptr<const Mesh> MakeBlob(const std::string& name, int step) {
  Builder b;
  // Fine enough that the skins' painted patches keep smooth edges.
  b.Lathe(48 / step, 32 / step, [](float t) {
    const float a = kPi * (t - 0.5f);
    const float bulge = 1.0f + 0.12f * std::cos(a * 2.0f + 0.6f);
    return glm::vec2(0.5f * std::cos(a) * bulge, 0.45f * std::sin(a) - 0.02f);
  });
  return b.Done(name);
}

// Points round the centre, alternating between two radii when `inner` differs from `outer`;
// the first points straight up.
std::vector<glm::vec2> Ring(int points, float outer, float inner) {
  std::vector<glm::vec2> out;
  const int corners = inner == outer ? points : points * 2;
  for (int k = 0; k < corners; ++k) {
    const float a = kPi * 0.5f + 2 * kPi * k / corners;
    const float r = k % 2 == 0 || inner == outer ? outer : inner;
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

// A fat five-pointed star, 1 across, 1 deep along Z.
std::shared_ptr<const Mesh> MakeStar(const std::string& name, int /*step*/) {
  Builder b;
  b.Prism(Ring(5, 0.5f, 0.24f));
  return b.Done(name);
}

// A six-sided slab, 1 across its corners, 1 deep along Z.
std::shared_ptr<const Mesh> MakeHexagon(const std::string& name, int /*step*/) {
  Builder b;
  b.Prism(Ring(6, 0.5f, 0.5f));
  return b.Done(name);
}

// Each takes a step: 1 for the shape as the scenes use it, 2 for its coarse version with half the
// segments round and along (a quarter of the triangles), 4 for a quarter of them, and so on.
// With each, the fewest segments any of its circles has at step 1 (0 for a shape with none).
struct Generator {
  std::function<std::shared_ptr<const Mesh>(const std::string&, int)> make;
  int roundSegments;
};

const std::map<std::string, Generator>& Generators() {
  static const std::map<std::string, Generator> g = {
      {"box", {MakeBox, 0}},       {"sphere", {MakeSphere, 32}}, {"capsule", {MakeCapsule, 32}},
      {"cylinder", {MakeCylinder, 32}}, {"cone", {MakeCone, 32}}, {"torus", {MakeTorus, 16}},
      {"plane", {MakePlane, 0}},   {"quad", {MakeQuad, 0}},      {"blob", {MakeBlob, 48}},
      {"star", {MakeStar, 0}},     {"hexagon", {MakeHexagon, 0}},
  };
  return g;
}

}  // namespace

namespace {

// The coarsest step a round shape is made at: its circles keep four sides (a torus's tube with
// two would be flat).
constexpr int kMinRoundSides = 4;

// Every version of a shape is made together; the fine one knows its coarser ones, each halving
// the segments again, for ever fewer pixels across.
std::shared_ptr<const Mesh> Generated(const std::string& name, int step) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, std::shared_ptr<const Mesh>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find({name, step}); it != cache.end()) return it->second;
  const auto& g = Generators();
  auto it = g.find(name);
  if (it == g.end()) return nullptr;
  if (step > 1) return cache[{name, step}] = it->second.make(name, step);
  auto fine = std::const_pointer_cast<Mesh>(it->second.make(name, 1));
  for (int coarser = 2; coarser == 2 || it->second.roundSegments / coarser >= kMinRoundSides; coarser *= 2) {
    std::shared_ptr<const Mesh> coarse = cache[{name, coarser}] = it->second.make(name, coarser);
    if (coarse->indices().size() >= fine->indices().size()) break;
    if (coarser == 2) fine->SetFlatShape(coarse);
    fine->AddDistantShape(coarse, Mesh::PixelsWithinAPixel(name, coarser));
  }
  return cache[{name, 1}] = fine;
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::Get(const std::string& name) { return Generated(name, 1); }

float Mesh::PixelsWithinAPixel(const std::string& name, int step) {
  const auto& g = Generators();
  const auto it = g.find(name);
  if (it == g.end()) return 0.0f;
  if (it->second.roundSegments == 0) return std::numeric_limits<float>::infinity();
  // A circle D pixels across drawn with n sides strays from it by D / 2 (1 - cos(pi / n)) at most.
  const float sides = static_cast<float>(it->second.roundSegments / std::max(step, 1));
  return 2.0f / (1.0f - std::cos(kPi / sides));
}

std::shared_ptr<const Mesh> Mesh::GetCoarse(const std::string& name, int halvings) {
  return Generated(name, 1 << std::clamp(halvings, 1, 2));
}

const std::vector<std::string>& Mesh::BuiltInNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const auto& [name, make] : Generators()) n.push_back(name);
    return n;
  }();
  return names;
}

std::shared_ptr<const Mesh> Mesh::Load(const std::string& name, const std::filesystem::path& assetsDir) {
  if (MeshRef m = Get(name)) return m;
  if (name.find('/') == std::string::npos) {
    std::string names;
    for (const auto& n : BuiltInNames()) names += (names.empty() ? "" : ", ") + n;
    throw DataError("unknown mesh \"" + name + "\" (one of " + names + ", or a model file such as models/NAME.json)");
  }
  return ModelFile::Load(name, assetsDir);
}

void ValueCodec<MeshRef>::Read(const nlohmann::json& j, MeshRef& out, ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a mesh name, got " + j.dump());
  try {
    out = Mesh::Load(j.get<std::string>(), ctx.AssetsDir());
  } catch (const DataError& e) {
    ctx.Fail(e.what());
  }
}

nlohmann::json ValueCodec<MeshRef>::Write(const MeshRef& m) { return m ? nlohmann::json(m->name()) : nlohmann::json(nullptr); }

}  // namespace platform
