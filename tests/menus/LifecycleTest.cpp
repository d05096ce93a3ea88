// The game called away by the OS: going to the background (a phone's home button or a call, a
// window minimised) pauses a run in progress as the pause menu does, pauses the sound and puts the
// record on disk; coming back leaves the run paused under its menu. Low memory saves too, and the
// OS ending the app quits it in order. What is on disk is read with SQLite itself. The last case
// minimises a real window (under xvfb-run).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "MenuFixture.h"
#include "menus/InGameMenu.h"
#include "platform/input/AppLifecycle.h"
#include "platform/render/WindowEvents.h"
#include "platform/render/WindowLoop.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Slider.h"
#include "run/LevelFixture.h"
#include "support/Screenshot.h"

// Last: Xlib's macros (None, Bool, Status), which SDL's window-system header brings too, would
// reach into the headers above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kCard = "Canvas/PausePanel/Card";

// An integer entry as the store's file on disk holds it; nullopt when there is none.
std::optional<long long> OnDisk(const fs::path& dataDir, const std::string& key) {
  std::optional<long long> value;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((dataDir / "store.sqlite3").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?", -1, &select, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(select, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int64(select, 0);
    }
    sqlite3_finalize(select);
  }
  sqlite3_close(db);
  return value;
}

// The OS's word, as a phone or a desktop window gives it.
enum class Away { kPhone, kMinimised };

void Tell(Away how, bool away) {
  if (how == Away::kPhone) {
    std::string error;
    ASSERT_TRUE(platform::AppLifecycle::PushEvents(away ? "background" : "foreground", error)) << error;
  } else {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = away ? SDL_WINDOWEVENT_MINIMIZED : SDL_WINDOWEVENT_RESTORED;
    platform::WindowEvents::Dispatch(e);
  }
}

void GoAway(platform::Engine& engine, Away how) {
  engine.System<platform::AppLifecycle>();
  Tell(how, true);
}

void ComeBack(Away how) { Tell(how, false); }

class LevelLifecycle : public gametest::LevelTest {
 protected:
  game::InGameMenu& menu() { return On<game::InGameMenu>("Canvas"); }
  const fs::path& data() { return engine().config().dataDir; }
  double timeScale() { return engine().time().timeScale; }
};

// Mid-run, with the menu shut: the run pauses under its menu and the record changed in play is
// on disk; back again, it stays paused. A setting switched in that menu goes to disk with the
// next trip away, the menu still open.
TEST_F(LevelLifecycle, TheBackgroundPausesTheRunAndPutsTheRecordOnDisk) {
  for (const Away how : {Away::kPhone, Away::kMinimised}) {
    SCOPED_TRACE(how == Away::kPhone ? "phone" : "window");
    platform::EngineConfig fresh = engine().config();
    fresh.dataDir = temp.path() / (how == Away::kPhone ? "phone" : "window");
    Restart(fresh);
    StartLevel(gametest::kFlatCourse, 0, [&] { record().Save(); });
    RunFor(0.7);
    record().totalRevives = 7;
    record().graphicLevel = 0;
    ASSERT_EQ(OnDisk(data(), "TotalRevives"), 0);
    GoAway(engine(), how);
    Step();
    EXPECT_TRUE(menu().menuOpened);
    EXPECT_EQ(timeScale(), 0.0);
    EXPECT_TRUE(audio().devicePaused());
    EXPECT_EQ(OnDisk(data(), "TotalRevives"), 7);
    EXPECT_EQ(OnDisk(data(), "GraphicLevel"), 0);

    ComeBack(how);
    RunFor(0.5);
    EXPECT_FALSE(audio().devicePaused());
    EXPECT_TRUE(menu().menuOpened);
    EXPECT_EQ(timeScale(), 0.0);
    EXPECT_TRUE(Object("Canvas/PausePanel").activeInHierarchy());

    Tap(std::string(kCard) + "/JoystickRow/Switch");
    ASSERT_TRUE(record().fixedJoy);
    EXPECT_EQ(OnDisk(data(), "FixedJoy"), 0) << "nothing stored while the menu is open";
    GoAway(engine(), how);
    Step();
    EXPECT_EQ(OnDisk(data(), "FixedJoy"), 1);
    EXPECT_TRUE(menu().menuOpened) << "a trip away with the menu open leaves it open";
    ComeBack(how);
    Step();
  }
}

// The OS's warning that memory runs short stores the record as a trip away does, and changes
// nothing of the run.
TEST_F(LevelLifecycle, LowMemoryStoresTheRecordAndLeavesTheRunGoing) {
  StartLevel(gametest::kFlatCourse, 0, [&] { record().Save(); });
  RunFor(0.7);
  record().totalRevives = 3;
  engine().System<platform::AppLifecycle>();
  SDL_Event low{};
  low.type = SDL_APP_LOWMEMORY;
  ASSERT_EQ(SDL_PushEvent(&low), 1);
  Step();
  EXPECT_EQ(OnDisk(data(), "TotalRevives"), 3);
  EXPECT_FALSE(menu().menuOpened);
  EXPECT_EQ(timeScale(), 1.0);
}

// On the results screen a trip away keeps to the rule of a quit there: the settings are stored,
// the run waits for the screen's own buttons, and no pause menu comes over the screen.
TEST_F(LevelLifecycle, OnTheResultsScreenTheBackgroundStoresTheSettingsButNotTheRun) {
  StartLevel(gametest::kFlatCourse, 0, [&] { record().Save(); });
  RunFor(0.7);
  manager().FinishRun();
  RunFor(0.4);
  ASSERT_TRUE(record().runResultsPending);
  ASSERT_EQ(record().levelsData[1], 1);
  record().graphicLevel = 2;
  GoAway(engine(), Away::kPhone);
  RunFor(0.3);
  EXPECT_EQ(OnDisk(data(), "GraphicLevel"), 2);
  EXPECT_TRUE(record().runResultsPending);
  Restart(engine().config());
  engine().LoadSceneNow(0);
  const game::SaveData& stored = record();
  EXPECT_EQ(stored.levelsData[1], 0);
  EXPECT_EQ(stored.levelsTime[0], 999);
  EXPECT_FALSE(stored.levelsSkulls[0]);
}

class MenuLifecycle : public menutest::MenuTest {};

// In the main menu and on the world map a trip away stores the record and pauses the sound; there
// is no run to pause.
TEST_F(MenuLifecycle, TheMenusStoreTheRecordAndPauseTheSound) {
  for (const int scene : {1, 2}) {
    SCOPED_TRACE(scene);
    platform::EngineConfig fresh = engine().config();
    fresh.dataDir = temp.path() / ("scene" + std::to_string(scene));
    Restart(fresh);
    StartAt(scene, [](game::SaveData& r) { r.Save(); });
    Step(30);
    record().totalCoins = 55;
    GoAway(engine(), Away::kPhone);
    Step();
    EXPECT_EQ(OnDisk(fresh.dataDir, "TotalCoins"), 55);
    EXPECT_TRUE(engine().System<platform::AudioSystem>().devicePaused());
    EXPECT_EQ(engine().time().timeScale, 1.0);
    ComeBack(Away::kPhone);
    Step();
    EXPECT_FALSE(engine().System<platform::AudioSystem>().devicePaused());
  }
}

// The game as its command line runs it, on the first level after the tutorial (whose prompts
// hide the menu), told by its script what a phone would say. Mid-run the store on disk already
// holds what the script set; "terminating" ends the run in order and with success, long before
// its seconds are up.
TEST(LifecycleRun, AScriptedPhoneSendsTheGameAwayBackAndEndsIt) {
  testsupport::TempDir temp;
  const fs::path data = temp.path() / "data";
  const auto script = temp.Write("phone.json", R"([
    {"at": 1.5, "set": {"ref": "DataManager", "component": "SaveData", "field": "totalCoins", "value": 321}},
    {"at": 2.0, "lifecycle": "background"},
    {"at": 3.0, "lifecycle": "foreground"},
    {"at": 4.0, "set": {"ref": "DataManager", "component": "SaveData", "field": "totalCoins", "value": 654}},
    {"at": 4.5, "lifecycle": "terminating"}])");
  platform::RunSession session(platform::ParseCommandLine(
      {"--headless", "--level", "1", "--data-dir", data.string(), "--script", script.string(), "--seconds", "30"}));
  const auto runTo = [&](double seconds) {
    for (int frame = 0; frame < 4000 && session.engine().time().realtimeSinceStartup < seconds - 1e-6; ++frame) {
      if (!session.Step(1.0 / 60.0)) return false;
    }
    return true;
  };
  const auto menu = [&]() -> game::InGameMenu* {
    platform::GameObject* canvas = session.engine().Find("Canvas");
    return canvas ? canvas->GetComponent<game::InGameMenu>() : nullptr;
  };
  ASSERT_TRUE(runTo(1.9));
  ASSERT_TRUE(menu());
  EXPECT_FALSE(menu()->menuOpened);
  EXPECT_NE(OnDisk(data, "TotalCoins"), 321);
  ASSERT_TRUE(runTo(2.05));
  ASSERT_TRUE(menu());
  EXPECT_TRUE(menu()->menuOpened);
  EXPECT_EQ(session.engine().time().timeScale, 0.0);
  EXPECT_EQ(OnDisk(data, "TotalCoins"), 321);
  ASSERT_TRUE(runTo(3.5));
  ASSERT_TRUE(menu());
  EXPECT_TRUE(menu()->menuOpened) << "back in front, still paused";
  EXPECT_EQ(session.engine().time().timeScale, 0.0);
  EXPECT_FALSE(runTo(10.0)) << "terminating ends the run";
  EXPECT_LT(session.engine().time().realtimeSinceStartup, 4.6);
  EXPECT_EQ(session.Finish(), 0);
  EXPECT_EQ(OnDisk(data, "TotalCoins"), 654) << "saved on the way out";
}


// What the windowed run showed at a script time: the store on disk, the pause menu and the clock.
struct Look {
  std::optional<long long> coinsOnDisk;
  bool menuOpened = false;
  double timeScale = -1.0;
  bool audioPaused = true;
};
std::map<std::string, Look>& Looks() {
  static std::map<std::string, Look> looks;
  return looks;
}
fs::path& LookDataDir() {
  static fs::path dir;
  return dir;
}
bool& SawMinimised() {
  static bool saw = false;
  return saw;
}

// The window manager's part, played by the test: an X server without one leaves
// SDL_MinimizeWindow unanswered. A manager iconifies a window by unmapping it, which SDL reports as
// the window minimised; the window is mapped again as soon as SDL has read that, so the run comes
// back in front at once and the script's clock goes on.
int RestoreOnMinimise(void*, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_MINIMIZED) return 1;
  SDL_Window* window = SDL_GetWindowFromID(e->window.windowID);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    SawMinimised() = true;
    XMapWindow(info.info.x11.display, info.info.x11.window);
    XFlush(info.info.x11.display);
  }
  return 1;
}

[[maybe_unused]] const bool kRegistered = [] {
  platform::RunnerExtensions::AddScriptCommand(
      "test-minimise", [](const nlohmann::json&) { return std::string(); },
      [](platform::Engine&, const nlohmann::json&) -> std::string {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
          return "no X11 window to minimise";
        }
        SDL_AddEventWatch(RestoreOnMinimise, nullptr);
        XUnmapWindow(info.info.x11.display, info.info.x11.window);
        XFlush(info.info.x11.display);
        return std::string();
      });
  platform::RunnerExtensions::AddScriptCommand(
      "test-look", [](const nlohmann::json& body) { return body.is_string() ? std::string() : "takes a label"; },
      [](platform::Engine& engine, const nlohmann::json& body) {
        Look look;
        look.coinsOnDisk = OnDisk(LookDataDir(), "TotalCoins");
        if (platform::GameObject* canvas = engine.Find("Canvas")) {
          if (auto* menu = canvas->GetComponent<game::InGameMenu>()) look.menuOpened = menu->menuOpened;
        }
        look.timeScale = engine.time().timeScale;
        look.audioPaused = engine.System<platform::AudioSystem>().devicePaused();
        Looks()[body.get<std::string>()] = look;
        return std::string();
      });
  return true;
}();

// A level in a real window, its window minimised mid-run: the run pauses under its menu and the
// record is on disk before the window is back; back in front the run stays paused and the sound
// plays again.
TEST(WindowLifecycleTest, MinimisingTheWindowPausesTheRunAndSavesTheRecord) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
  testsupport::TempDir temp;
  LookDataDir() = temp.path() / "data";
  const char* shots = std::getenv("TC_RENDER_TEST_SHOTS");
  const fs::path shot = (shots ? fs::path(shots) : temp.path()) / "minimised_and_back.png";
  const auto script = temp.Write("minimise.json", R"([
    {"at": 1.5, "set": {"ref": "DataManager", "component": "SaveData", "field": "totalCoins", "value": 321}},
    {"at": 1.9, "test-look": "before"},
    {"at": 2.0, "test-minimise": true},
    {"at": 2.5, "test-look": "after"}])");
  platform::RunSession session(platform::ParseCommandLine(
      {"--level", "1", "--data-dir", LookDataDir().string(), "--script", script.string(), "--seconds", "3",
       "--frame-dt", "0.0166667", "--fps", "0", "--window", "640x360", "--screenshot", shot.string()}));
  EXPECT_EQ(platform::WindowLoop::Run(session), 0);
  SDL_DelEventWatch(RestoreOnMinimise, nullptr);
  ASSERT_TRUE(SawMinimised()) << "the X server never reported the window minimised";
  ASSERT_EQ(Looks().count("before"), 1u);
  ASSERT_EQ(Looks().count("after"), 1u);
  const Look& before = Looks()["before"];
  EXPECT_NE(before.coinsOnDisk, 321);
  EXPECT_FALSE(before.menuOpened);
  EXPECT_EQ(before.timeScale, 1.0);
  const Look& after = Looks()["after"];
  EXPECT_EQ(after.coinsOnDisk, 321);
  EXPECT_TRUE(after.menuOpened);
  EXPECT_EQ(after.timeScale, 0.0);
  EXPECT_FALSE(after.audioPaused);
  EXPECT_EQ(testsupport::ReadPng(shot).w, 640);
}

}  // namespace
