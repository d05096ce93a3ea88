// The game's windowed loop, run as the command line would: a window, frames until --seconds,
// and the last frame saved with --screenshot.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "platform/data/DataError.h"
#include "platform/render/WindowLoop.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"

// Last: Xlib's macros (None, Status) would rename what the headers above declare.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The slab spans y 1 to 4, wholly above the camera's axis at y 0, so red can only appear in the
// upper half of the picture.
const char* kScene = R"({"objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
   "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
  {"name": "Top", "position": [0, 2.5, 0], "scale": [30, 3, 1],
   "components": [{"type": "MeshFilter", "mesh": "box"},
                  {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 0, 0, 1]}}]}]})";

struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Does no bounds check, so the image must have loaded and x, y must lie inside it.
  bool Red(int x, int y) const {
    const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return p[0] > 240 && p[1] < 15 && p[2] < 15;
  }
};

// Asking for 4 channels makes px RGBA whatever the file holds, which Red relies on; channels only
// receives the file's own count. When loading fails px stays empty.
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

// What the X server holds as the window's icon: its width and height, 0 x 0 for none.
struct IconSeen {
  long width = 0, height = 0;
  unsigned long values = 0;
};
IconSeen& Seen() {
  static IconSeen seen;
  return seen;
}

IconSeen ReadIcon() {
  IconSeen seen;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return seen;
  Display* display = info.info.x11.display;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1L << 20, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && count >= 2) {
    const long* values = reinterpret_cast<const long*>(data);
    seen = {values[0], values[1], count};
  }
  if (data) XFree(data);
  return seen;
}

// "test-key": a key pressed as the window hears it from the desktop; "test-icon": reads the icon.
[[maybe_unused]] const bool kRegistered = [] {
  platform::RunnerExtensions::AddScriptCommand(
      "test-key", [](const nlohmann::json& body) { return body == "f12" ? std::string() : "takes \"f12\""; },
      [](platform::Engine&, const nlohmann::json&) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_F12;
        key.key.keysym.scancode = SDL_SCANCODE_F12;
        SDL_PushEvent(&key);
        key.type = SDL_KEYUP;
        SDL_PushEvent(&key);
        return std::string();
      });
  // As a player drags the window's corner: the desktop resizes it, the game hears of it after.
  platform::RunnerExtensions::AddScriptCommand(
      "test-resize",
      [](const nlohmann::json& body) {
        return body.is_array() && body.size() == 2 ? std::string() : "takes [width, height]";
      },
      [](platform::Engine&, const nlohmann::json& body) {
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), body[0].get<int>(), body[1].get<int>());
        return std::string();
      });
  platform::RunnerExtensions::AddScriptCommand(
      "test-icon", [](const nlohmann::json&) { return std::string(); },
      [](platform::Engine&, const nlohmann::json&) {
        Seen() = ReadIcon();
        return std::string();
      });
  return true;
}();

class WindowLoopTest : public ::testing::Test {
 protected:
  // Run calls the registered window function without checking it, so an empty one has to stop the
  // test here.
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "window tests need the X display of xvfb-run";
    ASSERT_TRUE(platform::RunnerExtensions::Window()) << "the render module registers the window loop";
  }
  // Parses the arguments, runs the loop to its end and returns its status, which the tests expect
  // to be 0. The session dies on return, so the scene path is copied into lastScene first.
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
  // The short --seconds value ends the loop by itself.
  ASSERT_EQ(Run({"--scene-file", scene.string(), "--assets", temp.path().string(), "--data-dir",
                 (temp.path() / "data").string(), "--seconds", "0.05", "--screenshot", shot.string()}),
            0);
  const Image img = ReadPng(shot);
  ASSERT_GT(img.w, 0) << "no PNG written";
  // Both heights are needed: with rows saved bottom first, red would turn up at three quarters and
  // be missing at one quarter, failing both checks.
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
  // The size is taken from the saved picture, so this covers the frame that was written as well as
  // the option.
  const Image img = ReadPng(shot);
  EXPECT_EQ(img.w, 640);
  EXPECT_EQ(img.h, 360);
}

// The player's resize is kept: the next start opens the window at that size, unless the
// command line asks for another, which is not kept.
TEST_F(WindowLoopTest, AResizedWindowOpensAtItsSizeNextTime) {
  const auto scene = temp.Write("scene.json", kScene);
  const auto config = temp.path() / "config";
  const auto script = temp.Write("resize.json", R"([{"at": 0.1, "test-resize": [800, 450]}])");
  const auto shot = temp.path() / "shot.png";
  const std::vector<std::string> common = {"--scene-file", scene.string(), "--assets", temp.path().string(),
                                           "--data-dir", (temp.path() / "data").string(), "--config-dir",
                                           config.string(), "--frame-dt", "0.0166667", "--screenshot", shot.string()};
  auto run = [&](std::vector<std::string> more) {
    more.insert(more.begin(), common.begin(), common.end());
    return Run(more);
  };
  ASSERT_EQ(run({"--script", script.string(), "--seconds", "0.3"}), 0);
  EXPECT_EQ(ReadPng(shot).w, 800) << "the window was not resized";
  ASSERT_EQ(run({"--seconds", "0.05"}), 0);
  Image img = ReadPng(shot);
  EXPECT_EQ(img.w, 800);
  EXPECT_EQ(img.h, 450);
  ASSERT_EQ(run({"--seconds", "0.05", "--window", "640x360"}), 0);
  EXPECT_EQ(ReadPng(shot).w, 640);
  ASSERT_EQ(run({"--seconds", "0.05"}), 0);
  img = ReadPng(shot);
  EXPECT_EQ(img.w, 800);
  EXPECT_EQ(img.h, 450);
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

// The window carries the game's own icon, drawn at 256 pixels, for the title bar and the switcher.
TEST_F(WindowLoopTest, TheWindowCarriesTheGamesIcon) {
  const auto scene = temp.Write("scene.json", kScene);
  const auto script = temp.Write("icon.json", R"([{"at": 0.05, "test-icon": true}])");
  std::filesystem::create_directories(temp.path() / "ui");
  std::filesystem::copy_file(std::filesystem::path(TC_GENERATED_ASSETS_DIR) / "ui/AppIcon.png",
                             temp.path() / "ui/AppIcon.png");
  ASSERT_EQ(Run({"--scene-file", scene.string(), "--assets", temp.path().string(), "--data-dir",
                 (temp.path() / "data").string(), "--script", script.string(), "--seconds", "0.1"}),
            0);
  EXPECT_EQ(Seen().width, 256);
  EXPECT_EQ(Seen().height, 256);
  EXPECT_EQ(Seen().values, 2u + 256u * 256u);
}

// F12 saves the frame in the pictures folder under the date and time, twice in a second as two
// files, and a note on screen says where it went.
TEST_F(WindowLoopTest, F12SavesTheFrameInThePicturesFolderAndSaysWhere) {
  const testsupport::ScopedEnv pictures("XDG_PICTURES_DIR", (temp.path() / "Pictures").string());
  const auto scene = temp.Write("scene.json", kScene);
  const auto script = temp.Write("keys.json", R"([{"at": 0.1, "test-key": "f12"}, {"at": 0.2, "test-key": "f12"}])");
  const auto last = temp.path() / "last.png";
  // The note is written in the game's own font.
  std::filesystem::create_directories(temp.path() / "fonts");
  std::filesystem::copy_file(std::filesystem::path(TC_ASSETS_DIR) / "fonts/DejaVuSansMono.ttf",
                             temp.path() / "fonts/DejaVuSansMono.ttf");
  ASSERT_EQ(Run({"--scene-file", scene.string(), "--assets", temp.path().string(), "--data-dir",
                 (temp.path() / "data").string(), "--script", script.string(), "--seconds", "0.4", "--window",
                 "640x360", "--frame-dt", "0.0166667", "--screenshot", last.string()}),
            0);
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(temp.path() / "Pictures/Tideclimb")) {
    shots.push_back(entry.path());
  }
  ASSERT_EQ(shots.size(), 2u);
  std::sort(shots.begin(), shots.end());
  const std::string name = shots[0].filename().string();
  EXPECT_EQ(name.rfind("Tideclimb_20", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("Tideclimb_2027-01-05_06-12-30.png").size()) << name;
  const Image first = ReadPng(shots[0]);
  ASSERT_EQ(first.w, 640);
  ASSERT_EQ(first.h, 360);
  // The frame itself, no note yet; at the end the note covers the top left of the red band.
  EXPECT_TRUE(first.Red(30, 60));
  const Image end = ReadPng(last);
  if (const char* keep = std::getenv("TC_RENDER_TEST_SHOTS")) {
    std::filesystem::copy_file(shots[0], std::filesystem::path(keep) / "f12_shot.png",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(last, std::filesystem::path(keep) / "f12_note.png",
                               std::filesystem::copy_options::overwrite_existing);
  }
  ASSERT_EQ(end.w, 640);
  EXPECT_FALSE(end.Red(30, 60)) << "no note on screen";
  EXPECT_TRUE(end.Red(end.w / 2, 130)) << "the note covers more than the top";
}

}  // namespace
