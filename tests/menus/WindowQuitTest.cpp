// The game in a real window (under xvfb-run) left by closing the window and by SIGTERM: either
// way the last frame runs, the game saves on its way out, and the next start finds the settings.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "platform/render/WindowLoop.h"
#include "platform/runner/Runner.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/Screenshot.h"

namespace {

// "close": the window is closed, as its close button or the window manager does; "terminate":
// the process is asked to end, as a session logout or `kill` does.
[[maybe_unused]] const bool kRegistered = [] {
  platform::RunnerExtensions::AddScriptCommand(
      "test-leave",
      [](const nlohmann::json& body) {
        return body == "close" || body == "terminate" ? std::string() : "takes \"close\" or \"terminate\"";
      },
      [](platform::Engine&, const nlohmann::json& body) {
        if (body == "terminate") {
          std::raise(SIGTERM);
        } else {
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
        }
        return std::string();
      });
  return true;
}();

class WindowQuitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
  }
};

TEST_F(WindowQuitTest, ClosingTheWindowOrSigtermSavesTheSettingsOnTheWayOut) {
  for (const char* how : {"close", "terminate"}) {
    SCOPED_TRACE(how);
    testsupport::TempDir temp;
    const auto data = temp.path() / "data";
    const auto shot = temp.path() / "last.png";
    const nlohmann::json script = nlohmann::json::array(
        {{{"at", 2.0},
          {"call", {{"ref", "Canvas"}, {"component", "MainMenu"}, {"method", "EditGraphicSettings"}, {"args", {0}}}}},
         {{"at", 2.1}, {"call", {{"ref", "Canvas"}, {"component", "MainMenu"}, {"method", "ColorBlindWater"}, {"args", {true}}}}},
         {{"at", 2.5}, {"test-leave", how}}});
    platform::RunSession session(platform::ParseCommandLine(
        {"--scene", "1", "--data-dir", data.string(), "--script", temp.Write("leave.json", script.dump()).string(),
         "--seconds", "20", "--frame-dt", "0.0166667", "--fps", "0", "--window", "640x360", "--screenshot",
         shot.string()}));
    EXPECT_EQ(platform::WindowLoop::Run(session), 0);
    // Left at once, not when the seconds ran out; the last frame is in the picture.
    EXPECT_LT(session.engine().time().realtimeSinceStartup, 2.6);
    EXPECT_EQ(testsupport::ReadPng(shot).w, 640);
    const platform::KeyValueStore stored(data);
    EXPECT_EQ(stored.GetInt("GraphicLevel", -1), 0);
    EXPECT_EQ(stored.GetInt("ColorBlindWater", -1), 1);
  }
}

}  // namespace
