// The data folder in use (--assets, --check DIR) is the one every asset name is looked up in:
// materials, the textures they name, sprites (icons drawn as SVG among them), animation clips
// and sound clips.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstdint>
#include <fstream>

#include "platform/data/AssetName.h"
#include "platform/data/DataError.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/Settings.h"
#include "support/EngineFixture.h"

namespace {

// A short silent 16-bit mono WAV.
void WriteWav(const std::filesystem::path& file) {
  // The bytes go out as they lie in memory, so the header comes out right on a little-endian host.
  const auto u32 = [](std::ofstream& o, std::uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [](std::ofstream& o, std::uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream o(file, std::ios::binary);
  // 64 samples at 22050 Hz last about 3 ms. They take 128 bytes, which makes the RIFF size 36 +
  // 128 = 164.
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
  // The prefab below asks for ui/Star.png, yet only the SVG is put in the folder, so the lookup
  // has to turn to the drawing of the same name. TC_ASSETS_DIR must be a string literal for the
  // two to join.
  std::filesystem::copy_file(TC_ASSETS_DIR "/ui/Star.svg", dir / "ui/Star.svg");
  // The texture named in here is looked up too, so the material passes only if its own references
  // lead to the same folder.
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
  // Problems come back as a list instead of an exception, so a single call shows both that
  // Own.json has none and that Borrowed.json has all of its own.
  const auto issues = platform::CheckDataDir(dir);
  std::vector<std::string> fields;
  for (const auto& i : issues) {
    EXPECT_NE(i.file.find("Borrowed.json"), std::string::npos) << i.Format();
    fields.push_back(i.field);
  }
  // One issue for each component, in the order the prefab lists them. A lookup that fell back to
  // another folder would find some of these names and shorten the list.
  EXPECT_EQ(fields, (std::vector<std::string>{"MeshRenderer.material", "Image.sprite", "Image.sprite", "AudioSource.clip"}));
}

// A link inside the assets folder that leads out of it is refused by the name it has there, and
// the file it leads to is never read: its text shows in no message. Links that stay inside are
// followed.
TEST(AssetFolder, LinksOutOfTheFolderAreRefusedByName) {
  namespace fs = std::filesystem;
  testsupport::TempDir temp;
  const fs::path dir = temp.path() / "assets";
  // Beside the assets folder and not under it, so both go away with the same temporary folder
  // while a link from one to the other still leads out.
  const fs::path outside = temp.path() / "outside";
  fs::create_directories(outside);
  for (const char* sub : {"textures", "audio", "prefabs", "materials", "models", "animations", "scenes", "settings"}) {
    fs::create_directories(dir / sub);
  }
  const std::uint8_t pixel[4] = {255, 0, 0, 255};
  ASSERT_TRUE(stbi_write_png((outside / "Spot.png").c_str(), 1, 1, 4, pixel, 4));
  WriteWav(outside / "buzz.wav");
  // Each outside file is good data carrying a marker that no message may quote.
  temp.Write("outside/Material.json", R"({"shader": "lit", "color": [1, 0, 0, 1], "name": "SECRET"})");
  temp.Write("outside/Model.json", R"({"parts": [{"shape": "box", "color": [1, 1, 1, 1]}], "SECRET": 1})");
  temp.Write("outside/Clip.json", R"({"name": "SECRET", "tracks": [{"property": "active", "keys": [{"t": 0, "v": true}]}]})");
  temp.Write("outside/Prefab.json", R"({"object": {"name": "SECRET"}})");
  temp.Write("outside/Scene.json", R"({"objects": [{"name": "SECRET"}]})");
  temp.Write("outside/Settings.json", R"({"SECRET": 1})");
  // Each pair is the name inside the assets folder and the file outside that it leads to. As the
  // targets are good data, a refusal can only come from where they lie.
  const std::pair<const char*, const char*> links[] = {
      {"textures/Far.png", "Spot.png"},       {"audio/far.wav", "buzz.wav"},       {"materials/Far.json", "Material.json"},
      {"models/Far.json", "Model.json"},      {"animations/Far.json", "Clip.json"}, {"prefabs/Far.json", "Prefab.json"},
      {"scenes/0_Far.json", "Scene.json"},    {"settings/far.json", "Settings.json"}};
  for (const auto& [link, target] : links) fs::create_symlink(outside / target, dir / link);
  // A link that stays inside is followed.
  fs::copy_file(outside / "Prefab.json", dir / "prefabs/Near.json");
  // Uses.json names this link as well, and the expected list has no entry for it: a link is
  // refused for where it leads, not for being one.
  fs::create_symlink(dir / "prefabs/Near.json", dir / "prefabs/Inside.json");
  temp.Write("assets/prefabs/Uses.json", R"({"object": {"name": "Uses", "children": [
      {"name": "Sprite", "components": [{"type": "Image", "sprite": "textures/Far.png"}]},
      {"name": "Sound", "components": [{"type": "AudioSource", "clip": "far"}]},
      {"name": "Paint", "components": [{"type": "MeshRenderer", "material": "materials/Far.json"}]},
      {"name": "Shape", "components": [{"type": "MeshFilter", "mesh": "models/Far.json"}]},
      {"name": "Moves", "components": [{"type": "Animation", "clips": ["animations/Far.json"]}]},
      {"prefab": "prefabs/Far.json"},
      {"prefab": "prefabs/Inside.json"},
      {"name": "Label", "components": [{"type": "Text", "font": "/etc/passwd"}]}]}})");
  // Starts with no cached prefabs, so nothing loaded earlier in the process can answer for the
  // files written here.
  platform::Prefab::ClearCache();
  std::vector<std::string> found;
  for (const auto& issue : platform::CheckDataDir(dir)) {
    // Looks at the whole formatted text, so a marker quoted in any part of it is caught.
    EXPECT_EQ(issue.Format().find("SECRET"), std::string::npos) << issue.Format();
    // The temporary folder's path differs from run to run, so only the file name goes into the
    // text compared.
    const std::string file = fs::path(issue.file).filename().string();
    found.push_back(file + " " + issue.objectPath + " " + issue.field + ": " + issue.message);
  }
  // An issue about a file as a whole has neither object path nor field, hence the two spaces
  // before the colon. Four links are called Far.json, but only one such entry is expected for that
  // name. The font is refused by a rule of its own, with its own wording, and "[0]" is the place
  // in the clips array.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "Far.json  : is a link to a file outside the assets folder",
                       "Uses.json Uses/Sprite Image.sprite: textures/Far.png: is not a file inside the assets folder",
                       "Uses.json Uses/Sound AudioSource.clip: audio/far.wav: is not a file inside the assets folder",
                       "Uses.json Uses/Paint MeshRenderer.material: materials/Far.json: is not a file inside the assets folder",
                       "Uses.json Uses/Shape MeshFilter.mesh: models/Far.json: is not a file inside the assets folder",
                       "Uses.json Uses/Moves Animation.clips: [0]: animations/Far.json: is not a file inside the assets folder",
                       "Uses.json Uses prefab: prefabs/Far.json: is not a file inside the assets folder",
                       "Uses.json Uses/Label Text: font '/etc/passwd' is not a file name inside the font folder",
                       "0_Far.json  : is a link to a file outside the assets folder"}));
  // Nor is a linked scene part of the build, nor a linked settings file read.
  platform::EngineConfig config;
  config.assetsDir = dir;
  platform::Engine engine(config);
  // The link 0_Far.json is all the scenes folder holds, so with it left out the build list is
  // empty and index 0 gives an empty path.
  EXPECT_EQ(engine.ScenePath(0), fs::path());
  try {
    platform::Settings::Get(dir, "far");
    ADD_FAILURE() << "a linked settings file was read";
  } catch (const platform::DataError& e) {
    // The comparison is exact, so the message can name the link but neither its target nor
    // anything read from it.
    EXPECT_EQ(std::string(e.what()), "settings/far.json: is not a file inside the assets folder");
  }
}

// The one resolver: names and links that lead out, and the names that stay inside.
TEST(AssetFolder, TheResolverKeepsEveryNameInsideItsFolder) {
  namespace fs = std::filesystem;
  testsupport::TempDir temp;
  const fs::path dir = temp.path() / "assets";
  temp.Write("assets/courses/A.json", "{}");
  temp.Write("secret.json", "{}");
  // Leads to the folder that holds assets, one level above it. A path through it can therefore end
  // outside, as up/secret.json does, or come back in, as up/assets/courses/A.json does.
  fs::create_directory_symlink(temp.path(), dir / "up");
  fs::create_directory_symlink(dir / "courses", dir / "more");
  struct Case {
    const char* name;
    bool inside;
  };
  // What counts is where a name ends up, not whether a file is there, so courses/Missing.json is
  // taken. courses/../../secret.json goes down one level and up two and ends beside assets. "."
  // and the empty name mean the folder itself and are refused.
  const Case cases[] = {{"courses/A.json", true}, {"courses/Missing.json", true}, {"more/A.json", true},
                        {"/etc/passwd", false},   {"../secret.json", false},     {"courses/../../secret.json", false},
                        {"up/secret.json", false}, {"up/assets/courses/A.json", true}, {".", false}, {"", false}};
  for (const Case& c : cases) {
    try {
      // The path returned is the name as given, joined and tidied but with its links left in
      // place: more/A.json stays under more and does not become courses/A.json.
      EXPECT_EQ(platform::AssetPath(dir, c.name), (dir / c.name).lexically_normal()) << c.name;
      EXPECT_TRUE(c.inside) << c.name << " was taken";
    } catch (const platform::DataError& e) {
      EXPECT_FALSE(c.inside) << c.name << ": " << e.what();
      // An empty name is shown as a pair of quotes, so that the message still has something before
      // its colon.
      EXPECT_EQ(std::string(e.what()), (*c.name ? std::string(c.name) : "\"\"") + ": is not a file inside the assets folder");
    }
  }
}

}  // namespace
