#pragma once
// How a surface looks: a shader, a main colour, named colour and texture properties with
// texture offsets and scales, and the position in the drawing order (render queue).
// Materials from files are shared; a renderer makes its own copy on first change, so changing
// one object's material never changes another's.
//
// Shaders: "lit" (default), "unlit", "transparent" (lit, see-through), "water" (tinted by
// "WaterColor", gently moving), "scroll" (unlit, "scrollTexture" moving down), "cutout"
// (lit, texels with alpha below 0.5 dropped), "particle" (unlit, additive-free see-through).
//
// A material with a "palette" ("top" or "side") takes its colour from the world's look
// (Environment) where one is drawn, so one set of platform materials wears every zone's colours;
// tops also get the zone's pattern. Floats the look reads: "rim" (rim light strength) and
// "bevel" (the rounded rim of a box, in world units).
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/data/ValueCodec.h"
#include "platform/ui/Texture.h"

namespace platform {

class Material {
 public:
  // Render queues: lower numbers draw first; see-through ones (from 2500 on) back to front.
  static constexpr int kQueueOpaque = 2000;
  static constexpr int kQueueAlphaTest = 2450;
  static constexpr int kQueueTransparent = 3000;
  static constexpr int kFirstTransparentQueue = 2501;
  // The main colour and main texture property names.
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kMainTex = "_BaseMap";

  Material();
  explicit Material(std::string shader);

  std::string name;
  std::string shader = "lit";
  // -1: the shader's own queue.
  int renderQueue = -1;
  enum class Palette { None, Top, Side };
  Palette palette = Palette::None;

  int queue() const;
  bool transparent() const { return queue() >= kFirstTransparentQueue; }

  // Colours by property name; the unnamed forms use the main colour.
  void SetColor(const glm::vec4& c) { SetColor(kColor, c); }
  glm::vec4 GetColor() const { return GetColor(kColor); }
  void SetColor(const std::string& property, const glm::vec4& c);
  // White when the property was never set.
  glm::vec4 GetColor(const std::string& property) const;
  bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }

  void SetFloat(const std::string& property, float v) { floats_[property] = v; }
  float GetFloat(const std::string& property, float fallback = 0.0f) const;

  // Textures by property name; the unnamed forms use the main texture.
  void SetTexture(const std::string& property, TextureRef t);
  TextureRef GetTexture(const std::string& property) const;
  TextureRef mainTexture() const { return GetTexture(kMainTex); }
  void SetTextureOffset(const std::string& property, glm::vec2 offset) { offsets_[property] = offset; }
  glm::vec2 GetTextureOffset(const std::string& property) const;
  void SetTextureScale(const std::string& property, glm::vec2 scale) { scales_[property] = scale; }
  glm::vec2 GetTextureScale(const std::string& property) const;

  // Whether the two draw the same in every pass: shader, queue, palette and every property
  // (the name aside). Objects whose own copies were changed alike may then share a draw.
  bool LooksLike(const Material& other) const;

  const std::map<std::string, glm::vec4>& colors() const { return colors_; }
  const std::map<std::string, TextureRef>& textures() const { return textures_; }

  // Reads {"shader": .., "color": [..], "renderQueue": .., "colors": {..}, "floats": {..},
  // "textures": {"_BaseMap": "checker"}, "textureOffsets": {..}, "textureScales": {..}};
  // throws FieldError-style DataError text on a bad entry.
  // Textures it names are looked up under `assetsDir`.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& j, const std::string& name,
                                            const std::filesystem::path& assetsDir);
  nlohmann::json ToJson() const;
  // A material file: "materials/Water.json", or just "Water"; loaded once and shared.
  static std::shared_ptr<const Material> Load(const std::string& name);
  static std::shared_ptr<const Material> Load(const std::string& name, const std::filesystem::path& assetsDir);
  // A material written out in a scene or prefab, shared by every object written with the same
  // one (a prefab's copies), as a file's is: objects that share it draw in one batch, and
  // changing one object's own material() still changes only that object.
  static std::shared_ptr<const Material> Inline(const nlohmann::json& j, const std::filesystem::path& assetsDir);
  // The material of objects that have none: plain white, lit.
  static std::shared_ptr<const Material> Default();

 private:
  std::map<std::string, glm::vec4> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, TextureRef> textures_;
  std::map<std::string, glm::vec2> offsets_;
  std::map<std::string, glm::vec2> scales_;
};

using MaterialRef = std::shared_ptr<const Material>;

// A material file name ("materials/Water.json") or an inline {"shader": .., "color": [..]}.
template <>
struct ValueCodec<MaterialRef> {
  static const char* Kind() { return "material"; }
  static void Read(const nlohmann::json& j, MaterialRef& out, ReadContext& ctx);
  static nlohmann::json Write(const MaterialRef& m);
};

}  // namespace platform
