// The data folder in use (--assets, --check DIR) is the one every asset name is looked up in:
// materials, the textures they name, sprites (icons drawn as SVG among them), animation clips
// and sound clips.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstdint>
#include <fstream>

#include "platform/data/SceneLoader.h"
#include "support/EngineFixture.h"

namespace {

// A short silent 16-bit mono WAV.
void WriteWav(const std::filesystem::path& file) {
  const auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream o(file, std::ios::binary);
  const std::uint32_t samples = 64;
  o << "RIFF";
  u32(o, 36 + samples * 2);
  o << "WAVEfmt ";
  u32(o, 16);
  u16(o, 1);
  u16(o, 1);
  u32(o, 22050);
  u32(o, 22050 * 2);
  u16(o, 2);
  u16(o, 16);
  o << "data";
  u32(o, samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i) u16(o, 0);
}

TEST(AssetFolder, EveryAssetNameIsLookedUpInTheFolderInUse) {
  testsupport::TempDir temp;
  const auto& dir = temp.path();
  std::filesystem::create_directories(dir / "textures");
  std::filesystem::create_directories(dir / "audio");
  const std::uint8_t pixel[4] = {255, 0, 0, 255};
  ASSERT_TRUE(stbi_write_png((dir / "textures/Spot.png").c_str(), 1, 1, 4, pixel, 4));
  WriteWav(dir / "audio/buzz.wav");
  std::filesystem::create_directories(dir / "ui");
  std::filesystem::copy_file(TC_ASSETS_DIR "/ui/Star.svg", dir / "ui/Star.svg");
  temp.Write("materials/Own.json", R"({"shader": "lit", "textures": {"_BaseMap": "textures/Spot.png"}})");
  temp.Write("animations/Own.json", R"({"name": "Own", "tracks": [{"property": "active", "keys": [{"t": 0, "v": true}]}]})");
  // Everything this prefab names is in the folder.
  temp.Write("prefabs/Own.json", R"({"object": {"name": "Own", "components": [
      {"type": "MeshRenderer", "material": "materials/Own.json"},
      {"type": "Image", "sprite": "textures/Spot.png"},
      {"type": "Image", "sprite": "ui/Star.png"},
      {"type": "Animation", "clip": "animations/Own.json"},
      {"type": "AudioSource", "clip": "buzz"}]}})");
  // Names the game's own assets have and this folder does not.
  temp.Write("prefabs/Borrowed.json", R"({"object": {"name": "Borrowed", "components": [
      {"type": "MeshRenderer", "material": "materials/Water.json"},
      {"type": "Image", "sprite": "textures/Missing.png"},
      {"type": "Image", "sprite": "ui/Coin.png"},
      {"type": "AudioSource", "clip": "jump"}]}})");
  const auto issues = platform::CheckDataDir(dir);
  std::vector<std::string> fields;
  for (const auto& i : issues) {
    EXPECT_NE(i.file.find("Borrowed.json"), std::string::npos) << i.Format();
    fields.push_back(i.field);
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"MeshRenderer.material", "Image.sprite", "Image.sprite", "AudioSource.clip"}));
}

}  // namespace
