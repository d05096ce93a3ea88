// The steering keys in a real window (under xvfb-run), pressed as real X key events through the
// XTest extension: how far a tap, a short hold and a long hold carry the character on flat ground.
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/runner/Runner.h"
#include "platform/scene/GameObject.h"
#include "support/EngineFixture.h"

// Last: Xlib's macros (None, Bool, Status...), which SDL's window-system header brings in too,
// would clash with the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// Where the character stood at each "test-mark", by label.
std::map<std::string, glm::vec3> gMarks;

// A connection of our own to the X server the game's window is on; the key events it fakes go to
// whichever window has the keyboard focus, which it hands to the game's window first.
Display* GameDisplay() {
  static Display* display = [] {
    Display* d = XOpenDisplay(nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (d && window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
      XSetInputFocus(d, info.info.x11.window, RevertToParent, CurrentTime);
      XSync(d, False);
    }
    return d;
  }();
  return display;
}

[[maybe_unused]] const bool kRegistered = [] {
  // {"key": "d", "down": true}: the key goes down (or up) in the X server, as a keyboard's would.
  platform::RunnerExtensions::AddScriptCommand(
      "test-xkey",
      [](const nlohmann::json& body) {
        return body.contains("key") && body["key"].is_string() && body.contains("down") && body["down"].is_boolean()
                   ? std::string()
                   : "takes {\"key\": name, \"down\": bool}";
      },
      [](platform::Engine&, const nlohmann::json& body) {
        Display* d = GameDisplay();
        if (!d) return std::string("no X display");
        const KeySym sym = XStringToKeysym(body["key"].get<std::string>().c_str());
        const KeyCode code = XKeysymToKeycode(d, sym);
        if (code == 0) return "no key code for " + body["key"].get<std::string>();
        XTestFakeKeyEvent(d, code, body["down"].get<bool>() ? True : False, CurrentTime);
        XSync(d, False);
        return std::string();
      });
  platform::RunnerExtensions::AddScriptCommand(
      "test-mark", [](const nlohmann::json& body) { return body.is_string() ? std::string() : "takes a label"; },
      [](platform::Engine& engine, const nlohmann::json& body) {
        platform::GameObject* player = engine.Find("PlayerPrefab");
        if (!player) return std::string("no character");
        gMarks[body.get<std::string>()] = player->transform().position();
        return std::string();
      });
  return true;
}();

class KeySteeringWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
    ASSERT_TRUE(platform::RunnerExtensions::Window());
    int event = 0, error = 0, major = 0, minor = 0;
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const bool xtest = XTestQueryExtension(d, &event, &error, &major, &minor);
    XCloseDisplay(d);
    ASSERT_TRUE(xtest) << "the X server has no XTest extension";
  }
  testsupport::TempDir temp;
};

float Across(const glm::vec3& from, const glm::vec3& to) {
  return glm::length(glm::vec2(to.x - from.x, to.z - from.z));
}

TEST_F(KeySteeringWindowTest, AShortHoldWalksATapNudgesAndALongHoldRuns) {
  const auto course = temp.Write("flat.json", R"({"object": {"name": "Flat", "children": [
      {"name": "Ground", "position": [0, -1, 0], "scale": [300, 2, 300],
       "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]}})");
  auto key = [](double at, const char* name, bool down) {
    return nlohmann::json{{"at", at}, {"test-xkey", {{"key", name}, {"down", down}}}};
  };
  auto mark = [](double at, const char* label) { return nlohmann::json{{"at", at}, {"test-mark", label}}; };
  // Each press starts from rest, and each is measured once the character has stopped again. The
  // frames step by a fixed time, so a hold lasts as many frames on a slow machine as on a fast one.
  const nlohmann::json script = nlohmann::json::array({
      mark(2.0, "hold from"), key(2.0, "d", true), key(2.3, "d", false), mark(3.0, "hold to"),
      mark(3.5, "tap from"), key(3.5, "a", true), key(3.6, "a", false), mark(4.2, "tap to"),
      key(5.0, "Left", true), mark(5.7, "run at 0.7 s"), mark(6.0, "run at 1 s"), key(6.0, "Left", false),
  });
  gMarks.clear();
  platform::RunSession session(platform::ParseCommandLine(
      {"--level", "1", "--course", course.string(), "--data-dir", (temp.path() / "data").string(), "--script",
       temp.Write("keys.json", script.dump()).string(), "--seconds", "6.5", "--frame-dt", "0.016666666666666666",
       "--fps", "0", "--window", "640x360"}));
  ASSERT_EQ(platform::RunnerExtensions::Window()(session), 0);
  ASSERT_EQ(gMarks.size(), 6u);

  const float hold = Across(gMarks["hold from"], gMarks["hold to"]);
  const float tap = Across(gMarks["tap from"], gMarks["tap to"]);
  const float run = Across(gMarks["run at 0.7 s"], gMarks["run at 1 s"]) / 0.3f;
  // A 0.3 s hold walks a few units rather than running off; a 100 ms tap is a small step but a
  // step; a held key still runs at full speed (50 units a second, less a little ground friction).
  EXPECT_LE(hold, 9.0f);
  EXPECT_GT(hold, 4.0f);
  EXPECT_LT(tap, 2.0f);
  EXPECT_GT(tap, 0.3f);
  EXPECT_GT(run, 49.0f);
  EXPECT_LE(run, 50.0f);
}

}  // namespace
