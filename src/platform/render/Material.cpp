/*
 * Stores a surface's look as maps of named properties and converts it to and from JSON. File names
 * and inline objects arrive through the codec, go through Load or Inline, and are parsed by
 * FromJson on a cache miss. Both caches hold const materials for the life of the program, so equal
 * requests get the same object, and a change needs a copy, as MaterialSlot makes. Getters return a
 * neutral value for a property never set, so callers need no check first. Bad data throws
 * DataError, which the codec passes to its context as a failure.
 */
#include "platform/render/Material.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/data/AssetName.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"

namespace platform {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Doubles as the list of shader names that FromJson accepts, so a new shader needs an entry here
// before data can use it. The map is sorted, which also puts the names in the error text in
// alphabetical order.
const std::map<std::string, int>& ShaderQueues() {
  static const std::map<std::string, int> q = {
      {"lit", Material::kQueueOpaque},          {"unlit", Material::kQueueOpaque},
      {"cutout", Material::kQueueAlphaTest},    {"transparent", Material::kQueueTransparent},
      {"water", Material::kQueueTransparent},   {"waterFlat", Material::kQueueTransparent},
      {"scroll", Material::kQueueTransparent},
      {"particle", Material::kQueueTransparent},
  };
  return q;
}

glm::vec4 ReadColour(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) throw DataError(what + ": expected [r, g, b, a], got " + j.dump());
  // Alpha starts at 1, so three numbers give an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
  glm::vec4 c(0, 0, 0, 1);
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) throw DataError(what + ": expected [r, g, b, a], got " + j.dump());
    c[static_cast<int>(i)] = j[i].get<float>();
  }
  return c;
}

glm::vec2 ReadVec2(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    throw DataError(what + ": expected [x, y], got " + j.dump());
  }
  return {j[0].get<float>(), j[1].get<float>()};
}

// Hands back its own argument so that the check can sit in a loop's header. The result refers to
// the caller's value, which must outlive the loop.
const json& Object(const json& j, const std::string& what) {
  if (!j.is_object()) throw DataError(what + ": expected an object, got " + j.dump());
  return j;
}

}  // namespace

Material::Material() = default;
Material::Material(std::string shaderName) : shader(std::move(shaderName)) {}

int Material::queue() const {
  // Zero is a real queue, and only negative values mean the shader's own. With -1, "cutout" gives
  // 2450; a name set in code that is not in the table counts as opaque.
  if (renderQueue >= 0) return renderQueue;
  auto it = ShaderQueues().find(shader);
  return it == ShaderQueues().end() ? kQueueOpaque : it->second;
}

void Material::SetColor(const std::string& property, const glm::vec4& c) { colors_[property] = c; }

glm::vec4 Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? glm::vec4(1.0f) : it->second;
}

float Material::GetFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

void Material::SetTexture(const std::string& property, TextureRef t) { textures_[property] = std::move(t); }

// Null means either that the property was never set or that it was set to null.
TextureRef Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

glm::vec2 Material::GetTextureOffset(const std::string& property) const {
  auto it = offsets_.find(property);
  return it == offsets_.end() ? glm::vec2(0.0f) : it->second;
}

glm::vec2 Material::GetTextureScale(const std::string& property) const {
  auto it = scales_.find(property);
  return it == scales_.end() ? glm::vec2(1.0f) : it->second;
}

bool Material::LooksLike(const Material& other) const {
  // Compares the resolved queues, so a "lit" material at -1 matches one set to 2000. The maps must
  // match entry for entry: a colour set to white differs from one never set, though GetColor
  // returns white for both.
  return shader == other.shader && queue() == other.queue() && palette == other.palette && colors_ == other.colors_ &&
         floats_ == other.floats_ && textures_ == other.textures_ && offsets_ == other.offsets_ && scales_ == other.scales_;
}

std::shared_ptr<Material> Material::FromJson(const json& j, const std::string& name, const fs::path& assetsDir) {
  Object(j, name);
  auto m = std::make_shared<Material>();
  m->name = name;
  for (const auto& [key, value] : j.items()) {
    if (key == "name") {
      // Written by dumps; a name read back changes nothing.
    } else if (key == "shader") {
      // The type test comes first because get<std::string>() throws the JSON library's own
      // exception on a non-string, which the codec's DataError handler would not catch.
      if (!value.is_string() || !ShaderQueues().count(value.get<std::string>())) {
        std::string names;
        for (const auto& [s, q] : ShaderQueues()) names += (names.empty() ? "" : ", ") + s;
        throw DataError(name + ": unknown shader " + value.dump() + " (one of " + names + ")");
      }
      m->shader = value.get<std::string>();
    } else if (key == "color") {
      m->SetColor(ReadColour(value, name + ": color"));
    } else if (key == "palette") {
      // Comparing the JSON value directly is false for a non-string, so a number or null ends in
      // the error below without a separate type test.
      if (value == "top") m->palette = Palette::Top;
      else if (value == "side") m->palette = Palette::Side;
      else throw DataError(name + ": palette must be \"top\" or \"side\", got " + value.dump());
    } else if (key == "renderQueue") {
      // Negative numbers are refused because they stand for the shader's own queue; data gets that
      // by leaving the key out.
      if (!value.is_number_integer() || value.get<int>() < 0) throw DataError(name + ": renderQueue must be a whole number >= 0");
      m->renderQueue = value.get<int>();
    } else if (key == "colors") {
      for (const auto& [p, c] : Object(value, name + ": colors").items()) m->SetColor(p, ReadColour(c, name + ": colors." + p));
    } else if (key == "floats") {
      for (const auto& [p, f] : Object(value, name + ": floats").items()) {
        if (!f.is_number()) throw DataError(name + ": floats." + p + ": expected a number");
        m->SetFloat(p, f.get<float>());
      }
    } else if (key == "textures") {
      for (const auto& [p, t] : Object(value, name + ": textures").items()) {
        if (!t.is_string()) throw DataError(name + ": textures." + p + ": expected a texture name");
        m->SetTexture(p, Texture::Load(t.get<std::string>(), assetsDir));
      }
    } else if (key == "textureOffsets") {
      for (const auto& [p, o] : Object(value, name + ": textureOffsets").items()) m->SetTextureOffset(p, ReadVec2(o, name + ": textureOffsets." + p));
    } else if (key == "textureScales") {
      for (const auto& [p, o] : Object(value, name + ": textureScales").items()) m->SetTextureScale(p, ReadVec2(o, name + ": textureScales." + p));
    } else {
      throw DataError(name + ": unknown material key '" + key + "'");
    }
  }
  return m;
}

json Material::ToJson() const {
  json j;
  if (!name.empty()) j["name"] = name;
  j["shader"] = shader;
  // The resolved queue is written, not the raw field: a "lit" material left at -1 is saved as 2000
  // and has that number set when read back.
  j["renderQueue"] = queue();
  if (palette != Palette::None) j["palette"] = palette == Palette::Top ? "top" : "side";
  json colours = json::object();
  // The main colour is written here as "_Color", not under the short "color" key; FromJson takes
  // either form.
  for (const auto& [p, c] : colors_) colours[p] = {c.r, c.g, c.b, c.a};
  j["colors"] = colours;
  json textures = json::object();
  for (const auto& [p, t] : textures_) textures[p] = t ? json(t->name()) : json(nullptr);
  j["textures"] = textures;
  json offsets = json::object();
  for (const auto& [p, o] : offsets_) offsets[p] = {o.x, o.y};
  j["textureOffsets"] = offsets;
  json scales = json::object();
  for (const auto& [p, o] : scales_) scales[p] = {o.x, o.y};
  j["textureScales"] = scales;
  json floats = json::object();
  for (const auto& [p, f] : floats_) floats[p] = f;
  j["floats"] = floats;
  return j;
}

std::shared_ptr<const Material> Material::Load(const std::string& name) { return Load(name, CurrentAssetsDir()); }

std::shared_ptr<const Material> Material::Load(const std::string& name, const fs::path& assetsDir) {
  std::string rel = name;
  // "Water" becomes "materials/Water.json", while "sets/Water" has a folder already and gains only
  // the extension. The check below must see the completed name, since that is the path opened.
  if (rel.find('/') == std::string::npos) rel = "materials/" + rel;
  if (fs::path(rel).extension() != ".json") rel += ".json";
  if (!IsAssetName(rel)) {
    throw DataError("material '" + name + "' must be a file inside the assets folder");
  }
  // The folder is part of the key, so the same name under two assets folders stays two materials.
  // Normalising works on the text alone and lets different spellings of one path share an entry.
  const std::string key = (assetsDir / rel).lexically_normal().string();
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Material>> cache;
  // Held through the read, so two threads asking for one file get the same object. The mutex is
  // not recursive: nothing called from here on may load a material file.
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const fs::path file = AssetPath(assetsDir, rel);
  if (!fs::exists(file)) throw DataError("no material file " + file.string());
  // A failure throws before the cache is filled, so the next request reads the file again.
  auto m = FromJson(ReadJsonFile(file), rel, assetsDir);
  m->name = rel;
  cache[key] = m;
  return m;
}

std::shared_ptr<const Material> Material::Inline(const json& j, const fs::path& assetsDir) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, std::shared_ptr<const Material>> cache;
  // The dumped text is the identity. Object keys are kept sorted, so their order in the source
  // does not matter, but 1 and 1.0 dump differently and make two materials.
  std::pair<std::string, std::string> key{assetsDir.lexically_normal().string(), j.dump()};
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::shared_ptr<const Material> m = FromJson(j, "inline material", assetsDir);
  cache.emplace(std::move(key), m);
  return m;
}

std::shared_ptr<const Material> Material::Default() {
  // Built in a lambda so that the name can be set while the material is still mutable; the static
  // makes this happen once, even with several threads.
  static const std::shared_ptr<const Material> m = [] {
    auto d = std::make_shared<Material>("lit");
    d->name = "default";
    return d;
  }();
  return m;
}

// Null clears the reference, and a MaterialSlot given that draws with the default. Load and Inline
// finish before the assignment, so when they throw, the old value of out is still in place.
void ValueCodec<MaterialRef>::Read(const json& j, MaterialRef& out, ReadContext& ctx) {
  try {
    if (j.is_null()) {
      out.reset();
    } else if (j.is_string()) {
      out = Material::Load(j.get<std::string>(), ctx.AssetsDir());
    } else if (j.is_object()) {
      out = Material::Inline(j, ctx.AssetsDir());
    } else {
      ctx.Fail("expected a material file name or {\"shader\": .., \"color\": [..]}, got " + j.dump());
    }
  } catch (const DataError& e) {
    ctx.Fail(e.what());
  }
}

// A material that came from a file is also written out in full as an object, not as its file name.
json ValueCodec<MaterialRef>::Write(const MaterialRef& m) {
  if (!m) return nullptr;
  return m->ToJson();
}

}  // namespace platform
