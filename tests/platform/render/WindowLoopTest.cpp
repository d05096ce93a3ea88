// The game's windowed loop, run as the command line would: a window, frames until --seconds,
// and the last frame saved with --screenshot.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "platform/data/DataError.h"
#include "platform/render/WindowLoop.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"

namespace {

const char* kScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
  {"name": "Top", "position": [0, 2.5, 0], "scale": [30, 3, 1],
   "components": [{"type": "MeshFilter", "mesh": "box"},
                  {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 0, 0, 1]}}]}]})";

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  bool Red(int x, int y) const {
    const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return p[0] > 240 && p[1] < 15 && p[2] < 15;
  }
};

Image ReadPng(const std::filesystem::path& file) {
  Image img;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &img.w, &img.h, &channels, 4);
  if (data) {
    img.px.assign(data, data + static_cast<std::size_t>(img.w) * img.h * 4);
    stbi_image_free(data);
  }
  return img;
}

class WindowLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "window tests need the X display of xvfb-run";
    ASSERT_TRUE(platform::RunnerExtensions::Window()) << "the render module registers the window loop";
  }
  int Run(const std::vector<std::string>& args) {
    platform::RunnerOptions o = platform::ParseCommandLine(args);
    platform::RunSession session(o);
    const int status = platform::RunnerExtensions::Window()(session);
    lastScene = session.engine().sceneFile();
    return status;
  }
  testsupport::TempDir temp;
  std::filesystem::path lastScene;
};

// The upper band is red in the saved file: rows come out top first.
TEST_F(WindowLoopTest, ScreenshotHoldsTheLastFrameTopRowFirst) {
  const auto scene = temp.Write("scene.json", kScene);
  const auto shot = temp.path() / "shot.png";
  ASSERT_EQ(Run({"--scene-file", scene.string(), "--assets", temp.path().string(), "--data-dir",
                 (temp.path() / "data").string(), "--seconds", "0.05", "--screenshot", shot.string()}),
            0);
  const Image img = ReadPng(shot);
  ASSERT_GT(img.w, 0) << "no PNG written";
  EXPECT_TRUE(img.Red(img.w / 2, img.h / 4));
  EXPECT_FALSE(img.Red(img.w / 2, img.h * 3 / 4));
}

TEST_F(WindowLoopTest, TheWindowOpensAtTheSizeAsked) {
  const auto scene = temp.Write("scene.json", kScene);
  const auto shot = temp.path() / "small.png";
  ASSERT_EQ(Run({"--scene-file", scene.string(), "--assets", temp.path().string(), "--data-dir",
                 (temp.path() / "data").string(), "--seconds", "0.05", "--window", "640x360", "--screenshot",
                 shot.string()}),
            0);
  const Image img = ReadPng(shot);
  EXPECT_EQ(img.w, 640);
  EXPECT_EQ(img.h, 360);
}

// With the player's render scale at 50 % the saved picture is the whole window, the scene in it
// stretched from a quarter of the pixels: the tilted band's hard edges come out soft, where at
// the full scale every pixel is the band's red or the black behind it.
TEST_F(WindowLoopTest, ScreenshotAtAHalfRenderScaleIsTheStretchedFrame) {
  const auto scene = temp.Write("scene.json", R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
    {"name": "Band", "rotation": [0, 0, 20], "scale": [30, 3, 1],
     "components": [{"type": "MeshFilter", "mesh": "box"},
                    {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 0, 0, 1]}}]}]})");
  const auto soft = [](const Image& img) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < img.px.size(); i += 4) {
      const bool red = img.px[i] > 215 && img.px[i + 1] < 40 && img.px[i + 2] < 40;
      const bool black = img.px[i] < 40 && img.px[i + 1] < 40 && img.px[i + 2] < 40;
      n += !red && !black;
    }
    return n;
  };
  const auto shoot = [&](const char* scale) {
    temp.Write("config/settings.json", std::string(R"({"render": {"scale": )") + scale + "}}");
    const auto shot = temp.path() / "shot.png";
    std::filesystem::remove(shot);
    EXPECT_EQ(Run({"--scene-file", scene.string(), "--assets", temp.path().string(), "--data-dir",
                   (temp.path() / "data").string(), "--config-dir", (temp.path() / "config").string(), "--seconds",
                   "0.05", "--window", "640x360", "--screenshot", shot.string()}),
              0);
    return ReadPng(shot);
  };
  const Image full = shoot("100");
  ASSERT_EQ(full.w, 640);
  EXPECT_TRUE(full.Red(320, 180));
  EXPECT_EQ(soft(full), 0);
  const Image half = shoot("50");
  ASSERT_EQ(half.w, 640);
  ASSERT_EQ(half.h, 360);
  EXPECT_TRUE(half.Red(320, 180));
  EXPECT_FALSE(half.Red(320, 20));
  EXPECT_GT(soft(half), 300);
}

TEST_F(WindowLoopTest, EmptyBuildListOpensTheDemonstrationScene) {
  temp.Write("scenes/demo.json", kScene);
  ASSERT_EQ(Run({"--assets", temp.path().string(), "--data-dir", (temp.path() / "data").string(), "--seconds", "0.02"}), 0);
  EXPECT_EQ(lastScene, platform::WindowLoop::DemoScene(temp.path()));
  // Without it the folder holds nothing to open.
  std::filesystem::remove(temp.path() / "scenes/demo.json");
  try {
    Run({"--assets", temp.path().string(), "--data-dir", (temp.path() / "data").string(), "--seconds", "0.02"});
    ADD_FAILURE() << "a window opened on no scene";
  } catch (const platform::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("the folder holds no scenes"), std::string::npos) << e.what();
  }
}

}  // namespace
