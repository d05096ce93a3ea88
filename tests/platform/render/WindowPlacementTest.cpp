// The game window's kept size, place, fullscreen, vsync and frame cap: what each kept value
// opens the window with, what the command line puts over it for a run, and when a resize or a
// move is written.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/render/WindowPlacement.h"
#include "platform/runner/Runner.h"
#include "platform/store/UserSettings.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;
using platform::UserSettings;
using platform::WindowPlacement;

class WindowPlacementTest : public ::testing::Test {
 protected:
  WindowPlacementTest() {
    platform::Log::SetEcho(false);
    platform::Log::ClearCaptured();
  }
  ~WindowPlacementTest() override { platform::Log::ClearCaptured(); }
  json File() const {
    std::ifstream in(temp.path() / "settings.json");
    return in ? json::parse(in) : json();
  }
  int Warnings() const {
    int n = 0;
    for (const auto& e : platform::Log::Captured()) n += e.level == platform::LogLevel::Warning;
    return n;
  }
  testsupport::TempDir temp;
};

TEST_F(WindowPlacementTest, KeptValuesOpenTheWindowAndTheCommandLineWinsForTheRun) {
  const struct Row {
    const char* window;  // the file's "window" section
    std::vector<std::string> args;
    int width, height;
    bool placed;
    bool fullscreen, vsync;
    int fps;
    int warnings;
  } rows[] = {
      {"{}", {}, 1280, 720, false, false, true, 60, 0},
      {R"({"width": 800, "height": 450, "x": 40, "y": 30, "fullscreen": true, "vsync": false, "fps": 30})", {},
       800, 450, true, true, false, 30, 0},
      {R"({"width": 320, "height": 16384, "fps": 0})", {}, 320, 16384, false, false, true, 0, 0},
      // One past each end, the wrong kinds, half a size: passed over, each with a warning.
      {R"({"width": 319, "height": 450, "fps": 1001})", {}, 1280, 720, false, false, true, 60, 2},
      {R"({"width": 800, "height": 16385})", {}, 1280, 720, false, false, true, 60, 1},
      {R"({"width": 800.5, "height": 450, "fullscreen": "yes", "vsync": 1, "x": 10})", {}, 1280, 720, false, false,
       true, 60, 3},
      {R"({"width": 800})", {}, 1280, 720, false, false, true, 60, 0},
      // The command line wins.
      {R"({"width": 800, "height": 450, "fullscreen": false, "fps": 30})",
       {"--window", "640x360", "--fullscreen", "--fps", "90"}, 640, 360, false, true, true, 90, 0},
      {R"({"fps": 30})", {"--fps", "60"}, 1280, 720, false, false, true, 60, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.window);
    platform::Log::ClearCaptured();
    temp.Write("settings.json", std::string(R"({"window": )") + r.window + "}");
    UserSettings settings(temp.path());
    const WindowPlacement placement(settings, platform::ParseCommandLine(r.args));
    const platform::WindowSettings& w = placement.windowSettings();
    EXPECT_EQ(w.width, r.width);
    EXPECT_EQ(w.height, r.height);
    EXPECT_EQ(w.position.has_value(), r.placed);
    EXPECT_EQ(w.position.value_or(glm::ivec2(-1)), r.placed ? glm::ivec2(40, 30) : glm::ivec2(-1));
    EXPECT_EQ(w.fullscreen, r.fullscreen);
    EXPECT_EQ(w.vsync, r.vsync);
    EXPECT_EQ(placement.fps(), r.fps);
    EXPECT_EQ(Warnings(), r.warnings);
  }
}

// A drag of the window's edge is many resizes: one write once it has kept still, none on the
// way. What happens fullscreen is the desktop's size, not the window's.
TEST_F(WindowPlacementTest, AResizeOrMoveIsWrittenOnceTheWindowKeepsStill) {
  temp.Write("settings.json", R"({"window": {"vsync": false, "future": 1}, "audio": {"musicVolume": 0.3}})");
  UserSettings settings(temp.path());
  WindowPlacement placement(settings, platform::ParseCommandLine({}));
  for (int i = 0; i < 10; ++i) {
    placement.Resized({900 + i, 500}, false, 1.0 + 0.05 * i);
    placement.Update(1.0 + 0.05 * i);
  }
  placement.Moved({12, 34}, false, 1.46);
  placement.Update(1.95);
  EXPECT_FALSE(File()["window"].contains("width")) << "written before the window kept still";
  placement.Update(1.961);
  EXPECT_EQ(File(), json::parse(R"({"window": {"vsync": false, "future": 1, "width": 909, "height": 500,
                                    "x": 12, "y": 34}, "audio": {"musicVolume": 0.3}})"));

  placement.FullscreenChanged(true);
  EXPECT_EQ(File()["window"]["fullscreen"], true);
  placement.Resized({1920, 1080}, true, 3.0);
  placement.Moved({0, 0}, true, 3.0);
  placement.Update(10.0);
  placement.FullscreenChanged(false);
  placement.Resized({909, 500}, false, 11.0);
  // Quitting before the window kept still writes what it had.
  placement.Moved({50, 60}, false, 11.0);
  placement.Flush();
  EXPECT_EQ(File()["window"], json::parse(R"({"vsync": false, "future": 1, "width": 909, "height": 500,
                                              "x": 50, "y": 60, "fullscreen": false})"));
}

// A size or fullscreen given on the command line is that run's, not the player's choice.
TEST_F(WindowPlacementTest, WhatTheCommandLineGaveIsNotWrittenBack) {
  UserSettings settings(temp.path());
  WindowPlacement placement(settings, platform::ParseCommandLine({"--window", "640x360", "--fullscreen"}));
  placement.FullscreenChanged(false);
  placement.Resized({700, 400}, false, 1.0);
  placement.Moved({5, 6}, false, 1.0);
  placement.Flush();
  EXPECT_EQ(File(), json::parse(R"({"window": {"x": 5, "y": 6}})"));
}

}  // namespace
