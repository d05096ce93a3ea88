#include "platform/render/ModelFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/data/AssetName.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "platform/data/ValueCodec.h"
#include "platform/render/Mesh.h"

namespace platform {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kDetailSize = 0.25f;

// Values in a model file are read with the scene files' own readers; a model holds no references.
class ModelContext : public ReadContext {
 public:
  void DeferRef(const std::string&, Assign) override { Fail("a model file holds no object references"); }
  std::shared_ptr<const Prefab> LoadPrefab(const std::string&) override { Fail("a model file holds no prefabs"); }
};

template <class T>
T Read(const json& j, const std::string& where) {
  ModelContext ctx;
  T out{};
  try {
    ValueCodec<T>::Read(j, out, ctx);
  } catch (const FieldError& e) {
    throw DataError(where + ": " + e.what());
  }
  return out;
}

template <class T>
T ReadOr(const json& object, const char* key, const std::string& where, T fallback) {
  const auto it = object.find(key);
  return it == object.end() ? fallback : Read<T>(*it, where + "." + key);
}

void OnlyKeys(const json& object, std::initializer_list<const char*> keys, const std::string& where) {
  if (!object.is_object()) throw DataError(where + ": expected an object, got " + object.dump());
  for (const auto& item : object.items()) {
    const std::string& key = item.key();
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
      throw DataError(where + ": unknown key '" + key + "'");
    }
  }
}

glm::vec3 Direction(const json& j, const std::string& where) {
  const glm::vec3 v = Read<glm::vec3>(j, where);
  if (glm::length(v) < 1e-6f) throw DataError(where + ": a direction cannot be zero");
  return glm::normalize(v);
}

// One entry of a part's paint: where on the shape it lies, and its colour.
struct Paint {
  enum class Region { Toward, Stripes, Band, Spots } region = Region::Toward;
  glm::vec3 axis{0, 1, 0};
  float from = 0.0f, to = 0.0f;  // Toward: cosine limit in `from`; Band: the range
  int count = 0;
  std::vector<glm::vec3> spots;
  glm::vec4 color{1.0f};

  // How much of the paint a vertex takes, 0..1: `q` is the vertex in the shape's box scaled to
  // -1..1, `d` its direction from the centre. Edges fade over about one step of the built-in
  // shapes' grids, so a patch keeps a smooth rim where it cuts across the triangles.
  float Cover(const glm::vec3& q, const glm::vec3& d) const {
    switch (region) {
      case Region::Toward: return Soft(glm::dot(d, axis) - from, kCosineEdge);
      case Region::Stripes: {
        const float t = std::clamp((glm::dot(q, axis) + 1.0f) * 0.5f, 0.0f, 1.0f) * static_cast<float>(2 * count + 1);
        const float phase = std::fmod(std::min(t, static_cast<float>(2 * count) + 0.999f), 2.0f);  // 1..2 in a stripe
        const float distance = phase >= 1.0f ? std::min(phase - 1.0f, 2.0f - phase) : -std::min(1.0f - phase, phase);
        return Soft(distance, kLinearEdge * static_cast<float>(2 * count + 1));
      }
      case Region::Band: {
        // A range that reaches an end of the shape (-1 or 1) covers it whole, soft on one side only.
        const float t = glm::dot(q, axis);
        return Soft(std::min(from <= -1.0f ? 1.0f : t - from, to >= 1.0f ? 1.0f : to - t), kLinearEdge);
      }
      case Region::Spots: {
        float best = -1.0f;
        for (const glm::vec3& s : spots) best = std::max(best, glm::dot(d, s));
        return Soft(best - from, kCosineEdge);
      }
    }
    return 0.0f;
  }

 private:
  static constexpr float kCosineEdge = 0.07f;
  static constexpr float kLinearEdge = 0.05f;
  // 0 well outside (distance < -edge), 1 well inside, a smooth step between.
  static float Soft(float distance, float edge) {
    const float x = std::clamp(distance / edge * 0.5f + 0.5f, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
  }
};

// Directions spread evenly over the sphere (a Fibonacci spiral), turned by the seed.
std::vector<glm::vec3> SpreadDirections(int count, int seed) {
  std::vector<glm::vec3> out;
  const float golden = 2.39996323f;
  for (int k = 0; k < count; ++k) {
    const float y = 1.0f - 2.0f * (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = static_cast<float>(k) * golden + static_cast<float>(seed) * 1.7f;
    out.emplace_back(r * std::cos(a), y, r * std::sin(a));
  }
  return out;
}

Paint ReadPaint(const json& j, const std::string& where) {
  OnlyKeys(j, {"color", "toward", "within", "stripes", "count", "band", "from", "to", "spots", "size", "seed"}, where);
  Paint p;
  if (!j.contains("color")) throw DataError(where + ": a paint needs its \"color\"");
  p.color = Read<glm::vec4>(j["color"], where + ".color");
  const int regions = static_cast<int>(j.contains("toward")) + static_cast<int>(j.contains("stripes")) +
                      static_cast<int>(j.contains("band")) + static_cast<int>(j.contains("spots"));
  if (regions != 1) throw DataError(where + ": a paint needs exactly one of \"toward\", \"stripes\", \"band\" or \"spots\"");
  auto positive = [&](const char* key, float fallback) {
    const float v = ReadOr<float>(j, key, where, fallback);
    if (!(v > 0.0f)) throw DataError(where + "." + key + ": must be more than 0");
    return v;
  };
  if (j.contains("toward")) {
    p.region = Paint::Region::Toward;
    p.axis = Direction(j["toward"], where + ".toward");
    p.from = std::cos(positive("within", 45.0f) * kDegToRad);
  } else if (j.contains("stripes")) {
    p.region = Paint::Region::Stripes;
    p.axis = Direction(j["stripes"], where + ".stripes");
    p.count = static_cast<int>(positive("count", 3.0f));
  } else if (j.contains("band")) {
    p.region = Paint::Region::Band;
    p.axis = Direction(j["band"], where + ".band");
    p.from = ReadOr<float>(j, "from", where, -1.0f);
    p.to = ReadOr<float>(j, "to", where, 1.0f);
    if (p.from > p.to) throw DataError(where + ": \"from\" must not be above \"to\"");
  } else {
    p.region = Paint::Region::Spots;
    const int n = Read<int>(j["spots"], where + ".spots");
    if (n < 1 || n > 64) throw DataError(where + ".spots: from 1 to 64 spots");
    p.spots = SpreadDirections(n, ReadOr<int>(j, "seed", where, 0));
    p.from = std::cos(positive("size", 20.0f) * kDegToRad);
  }
  return p;
}

struct Triangles {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
};

float Diagonal(const std::vector<Vertex>& vertices, std::size_t from) {
  if (from >= vertices.size()) return 0.0f;
  glm::vec3 lo = vertices[from].position, hi = lo;
  for (std::size_t k = from; k < vertices.size(); ++k) {
    lo = glm::min(lo, vertices[k].position);
    hi = glm::max(hi, vertices[k].position);
  }
  return glm::length(hi - lo);
}

// Appends one placed, painted copy of `shape` (reflected in x = 0 when `mirrored`).
void AddPart(Triangles& out, const Mesh& shape, const glm::mat4& model, const glm::vec4& color,
             const std::vector<Paint>& paint, bool mirrored) {
  std::vector<Vertex>& vertices = out.vertices;
  std::vector<std::uint32_t>& indices = out.indices;
  const glm::vec3 centre = (shape.boundsMin() + shape.boundsMax()) * 0.5f;
  const glm::vec3 half = glm::max((shape.boundsMax() - shape.boundsMin()) * 0.5f, glm::vec3(1e-6f));
  const glm::mat3 normals = glm::inverseTranspose(glm::mat3(model));
  const glm::vec3 reflect(mirrored ? -1.0f : 1.0f, 1.0f, 1.0f);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (const Vertex& v : shape.vertices()) {
    const glm::vec3 q = (v.position - centre) / half;
    const float length = glm::length(q);
    const glm::vec3 d = length > 1e-6f ? q / length : glm::vec3(0.0f);
    glm::vec4 c = color;
    for (const Paint& p : paint) c = glm::mix(c, p.color, p.Cover(q, d));
    const glm::vec3 position = glm::vec3(model * glm::vec4(v.position, 1.0f)) * reflect;
    const glm::vec3 normal = glm::normalize(normals * v.normal) * reflect;
    vertices.push_back({position, normal, v.uv, c});
  }
  // A reflection (by mirroring or by a negative scale) turns the winding over; turn it back.
  const bool flip = mirrored != (glm::determinant(glm::mat3(model)) < 0.0f);
  const auto& src = shape.indices();
  for (std::size_t k = 0; k + 2 < src.size(); k += 3) {
    indices.push_back(base + src[k]);
    indices.push_back(base + src[flip ? k + 2 : k + 1]);
    indices.push_back(base + src[flip ? k + 1 : k + 2]);
  }
}

}  // namespace

std::shared_ptr<const Mesh> ModelFile::Build(const json& model, const std::string& name) {
  OnlyKeys(model, {"parts"}, name);
  const auto parts = model.find("parts");
  if (parts == model.end() || !parts->is_array() || parts->empty()) throw DataError(name + ": needs a list of \"parts\"");
  // The model as drawn, and with every part a step coarser, painted alike: for where it covers few
  // pixels, and for its outline and silhouette (drawn in one flat colour, so the paint is unused).
  Triangles fine, distant;
  // Each part's size and how many pixels across its distant shape may be drawn (a model's worth).
  std::vector<std::pair<float, float>> partLimits;
  for (std::size_t i = 0; i < parts->size(); ++i) {
    const json& part = (*parts)[i];
    const std::string where = name + ": parts[" + std::to_string(i) + "]";
    OnlyKeys(part, {"shape", "position", "rotation", "scale", "color", "mirror", "paint"}, where);
    if (!part.contains("shape")) throw DataError(where + ": needs a \"shape\"");
    const std::string shapeName = Read<std::string>(part["shape"], where + ".shape");
    if (!Mesh::Get(shapeName)) throw DataError(where + ".shape: \"" + shapeName + "\" is not a built-in shape");
    const glm::vec3 position = ReadOr<glm::vec3>(part, "position", where, glm::vec3(0.0f));
    const glm::quat rotation = ReadOr<glm::quat>(part, "rotation", where, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const glm::vec3 scale = ReadOr<glm::vec3>(part, "scale", where, glm::vec3(1.0f));
    const glm::mat4 placed = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1.0f), scale);
    const glm::vec4 color = ReadOr<glm::vec4>(part, "color", where, glm::vec4(1.0f));
    std::vector<Paint> paint;
    if (const auto p = part.find("paint"); p != part.end()) {
      if (!p->is_array()) throw DataError(where + ".paint: expected a list, got " + p->dump());
      for (std::size_t k = 0; k < p->size(); ++k) paint.push_back(ReadPaint((*p)[k], where + ".paint[" + std::to_string(k) + "]"));
    }
    // Models are about one unit across (the character is): a part a quarter of that or less is a
    // detail such as an eye, and an unpainted one looks the same with the coarse shape.
    const bool detail = paint.empty() && std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}) <= kDetailSize;
    const std::shared_ptr<const Mesh> shape = detail ? Mesh::GetCoarse(shapeName) : Mesh::Get(shapeName);
    const bool mirror = ReadOr<bool>(part, "mirror", where, false);
    for (bool mirrored : {false, true}) {
      if (mirrored && !mirror) continue;
      AddPart(fine, *shape, placed, color, paint, mirrored);
      const std::size_t first = distant.vertices.size();
      AddPart(distant, *Mesh::GetCoarse(shapeName, detail ? 2 : 1), placed, color, paint, mirrored);
      partLimits.emplace_back(Diagonal(distant.vertices, first), Mesh::PixelsWithinAPixel(shapeName, detail ? 4 : 2));
    }
  }
  auto mesh = std::make_shared<Mesh>(name, std::move(fine.vertices), std::move(fine.indices));
  // A part a third the model's size may be drawn three times as many of the model's pixels across.
  const float size = glm::length(mesh->boundsMax() - mesh->boundsMin());
  float below = std::numeric_limits<float>::infinity();
  for (const auto& [partSize, pixels] : partLimits) {
    if (partSize > 0.0f) below = std::min(below, pixels * size / partSize);
  }
  auto far = std::make_shared<Mesh>(name, std::move(distant.vertices), std::move(distant.indices));
  mesh->SetFlatShape(far);
  if (far->indices().size() < mesh->indices().size()) mesh->AddDistantShape(std::move(far), below);
  return mesh;
}

std::shared_ptr<const Mesh> ModelFile::Load(const std::string& name, const fs::path& assetsDir) {
  if (!IsAssetName(name) || fs::path(name).extension() != ".json") {
    throw DataError("model '" + name + "' must be a .json file inside the assets folder");
  }
  const std::string key = (assetsDir / name).lexically_normal().string();
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Mesh>> cache;
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const fs::path file = AssetPath(assetsDir, name);
  if (!fs::exists(file)) throw DataError("no model file " + file.string());
  std::shared_ptr<const Mesh> mesh = Build(ReadJsonFile(file), name);
  cache[key] = mesh;
  return mesh;
}

}  // namespace platform
