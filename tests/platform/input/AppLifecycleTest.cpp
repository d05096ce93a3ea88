// What the OS says about the application, as SDL events: going to the background and coming
// back (a phone's words or a window minimised and restored), low memory and the end of the app;
// the runner's `lifecycle` command that pushes them; and a phone's back button.
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/Registry.h"
#include "platform/input/AppLifecycle.h"
#include "platform/input/InputSystem.h"
#include "platform/render/WindowEvents.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"

namespace {

std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

class Listener : public platform::Component {
 public:
  std::string label = "l";
  void OnApplicationPause(bool paused) override { Heard().push_back(label + (paused ? ":pause" : ":resume")); }
  void OnLowMemory() override { Heard().push_back(label + ":lowMemory"); }
  void OnApplicationQuit() override { Heard().push_back(label + ":quit"); }
};

}  // namespace

PLATFORM_REGISTER_COMPONENT(Listener) { type.Field("label", &Listener::label); }

namespace {

using platform::AppLifecycle;

const char* kScene = R"({"objects": [
  {"name": "A", "components": [{"type": "Listener", "label": "a"}]},
  {"name": "Off", "active": false, "components": [{"type": "Listener", "label": "off"}]}]})";

SDL_Event AppEvent(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

class AppLifecycleTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    Heard().clear();
    platform::Log::SetEcho(false);
    engine().System<AppLifecycle>();
    LoadSceneText(kScene);
    Step(1);
  }
  std::vector<std::string> Take() { return std::exchange(Heard(), {}); }
};

// Each word of the OS, pushed onto SDL's queue as the OS's own are, is read in the next frame;
// a window's loop hands the same events over itself. Only a change of state is told, so the
// several words a phone sends for one move count once; objects that are not active hear nothing.
TEST_F(AppLifecycleTest, TheOSsWordsPauseResumeAndWarnOnce) {
  const struct {
    const char* what;
    std::vector<SDL_Event> events;
    bool throughWindow;
    std::vector<std::string> heard;
    bool paused;
  } cases[] = {
      {"background", {AppEvent(SDL_APP_WILLENTERBACKGROUND), AppEvent(SDL_APP_DIDENTERBACKGROUND)}, false, {"a:pause"}, true},
      {"background again", {AppEvent(SDL_APP_WILLENTERBACKGROUND)}, false, {}, true},
      {"foreground", {AppEvent(SDL_APP_WILLENTERFOREGROUND), AppEvent(SDL_APP_DIDENTERFOREGROUND)}, false, {"a:resume"}, false},
      {"foreground again", {AppEvent(SDL_APP_DIDENTERFOREGROUND)}, false, {}, false},
      {"a phone's pause: minimised, then background",
       {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), AppEvent(SDL_APP_WILLENTERBACKGROUND)}, true, {"a:pause"}, true},
      {"restored, then foreground",
       {WindowEvent(SDL_WINDOWEVENT_RESTORED), AppEvent(SDL_APP_DIDENTERFOREGROUND)}, true, {"a:resume"}, false},
      {"hidden", {WindowEvent(SDL_WINDOWEVENT_HIDDEN)}, true, {"a:pause"}, true},
      {"shown", {WindowEvent(SDL_WINDOWEVENT_SHOWN)}, true, {"a:resume"}, false},
      {"minimised and maximised", {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_MAXIMIZED)}, true,
       {"a:pause", "a:resume"}, false},
      {"focus lost is no pause", {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)}, true, {}, false},
      {"low memory", {AppEvent(SDL_APP_LOWMEMORY)}, false, {"a:lowMemory"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (SDL_Event e : c.events) {
      if (c.throughWindow) {
        platform::WindowEvents::Dispatch(e);
      } else {
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
      }
    }
    if (!c.throughWindow) {
      EXPECT_TRUE(Take().empty()) << "read in the next frame, not before";
    }
    Step(1);
    EXPECT_EQ(Take(), c.heard);
    EXPECT_EQ(engine().applicationPaused(), c.paused);
  }
}

TEST_F(AppLifecycleTest, TerminatingQuitsInOrderAtTheEndOfThatFrame) {
  SDL_Event e = AppEvent(SDL_APP_TERMINATING);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  Step(1);
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_EQ(Take(), std::vector<std::string>{"a:quit"});
}

class LifecycleScript : public ::testing::Test {
 protected:
  void SetUp() override {
    Heard().clear();
    platform::Log::SetEcho(false);
  }
  testsupport::TempDir temp;
  platform::RunnerOptions Options(const std::string& script) {
    platform::RunnerOptions o;
    o.headless = true;
    o.assetsDir = temp.path();
    o.dataDir = temp.path() / "data";
    o.sceneFile = temp.Write("scene.json", kScene);
    o.script = temp.Write("script.json", script);
    o.seconds = 5.0;
    return o;
  }
};

// The script's words reach the game in the frame they are due; "terminating" ends the run there,
// in order and with success, long before its seconds are up.
TEST_F(LifecycleScript, TheCommandPushesThePhonesEventsAndTerminatingEndsTheRun) {
  platform::RunSession session(Options(R"([
    {"at": 0.5, "lifecycle": "background"}, {"at": 1.0, "lifecycle": "foreground"},
    {"at": 1.5, "lifecycle": "terminating"}])"));
  std::vector<std::pair<double, std::string>> heard;
  for (int frame = 0; frame < 400 && session.Step(1.0 / 60.0); ++frame) {
    for (const std::string& h : std::exchange(Heard(), {})) heard.emplace_back(session.engine().time().realtimeSinceStartup, h);
  }
  for (const std::string& h : std::exchange(Heard(), {})) heard.emplace_back(session.engine().time().realtimeSinceStartup, h);
  EXPECT_EQ(session.Finish(), 0);
  ASSERT_EQ(heard.size(), 3u);
  const char* expected[] = {"a:pause", "a:resume", "a:quit"};
  const double at[] = {0.5, 1.0, 1.5};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(heard[i].second, expected[i]);
    EXPECT_NEAR(heard[i].first, at[i], 1.0 / 60.0 + 1e-6) << expected[i];
  }
  EXPECT_LT(session.engine().time().realtimeSinceStartup, 1.6);
}

TEST_F(LifecycleScript, OnlyTheThreeWordsAreTaken) {
  for (const char* body : {R"("sleep")", R"("Background")", "3", R"(["background"])"}) {
    SCOPED_TRACE(body);
    const auto script = nlohmann::json::parse(std::string(R"([{"at": 1, "lifecycle": )") + body + "}]");
    try {
      platform::ParseScript(script, "script.json");
      ADD_FAILURE() << "taken";
    } catch (const platform::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("field 'lifecycle': expected \"background\", \"foreground\" or "
                                           "\"terminating\""),
                std::string::npos)
          << e.what();
    }
  }
}

// The back button of a phone is kept from closing the app and is the game's Escape.
TEST_F(AppLifecycleTest, APhonesBackButtonIsEscape) {
  platform::InputSystem& input = engine().System<platform::InputSystem>();
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON), "1");
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.sym = SDLK_AC_BACK;
  input.HandleEvent(back);
  Step(1);
  EXPECT_TRUE(input.KeyDown("escape"));
  back.type = SDL_KEYUP;
  input.HandleEvent(back);
  Step(1);
  EXPECT_TRUE(input.KeyUp("escape"));
  EXPECT_FALSE(input.KeyHeld("escape"));
}

}  // namespace
