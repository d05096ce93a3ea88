#pragma once
// Pixels in memory (RGBA, 8 bits a channel, rows top-down) with the name they were loaded by.
// The renderer uploads them on first use; headless runs keep them as data only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/ValueCodec.h"

namespace platform {

class Texture {
 public:
  Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba);

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Bumped by every change, so the renderer knows to upload again.
  std::uint64_t version() const { return version_; }

  // A built-in texture ("white", "checker", "stripes", "noise", "water", "waterfall", "dots",
  // "circle", "soft", and the tops' patterns "grass", "stone", "ice", "slate") or an image file relative to the assets folder ("ui/Star.png"; one
  // rendered at build time from "ui/Star.svg" is found first).
  // Loaded once and shared; throws DataError when the name is neither.
  static std::shared_ptr<const Texture> Load(const std::string& name);
  static std::shared_ptr<const Texture> Load(const std::string& name, const std::filesystem::path& assetsDir);
  static std::vector<std::string> BuiltInNames();

 private:
  std::string name_;
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

using TextureRef = std::shared_ptr<const Texture>;
// Images on canvases use textures as sprites.
using SpriteRef = TextureRef;

// The assets folder of the running engine, else the one the game was built with.
std::filesystem::path CurrentAssetsDir();

// A texture by name: "checker", "ui/Star.png"; null for none.
template <>
struct ValueCodec<TextureRef> {
  static const char* Kind() { return "texture"; }
  static void Read(const nlohmann::json& j, TextureRef& out, ReadContext& ctx);
  static nlohmann::json Write(const TextureRef& t);
};

}  // namespace platform
