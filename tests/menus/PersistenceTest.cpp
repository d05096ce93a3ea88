// What outlives a restart: the settings and the shop's choices, saved as their windows close and
// as the game quits in order (its Quit button, a termination signal); the pause menu's settings
// as it closes; a finished run's results only once its results screen saves them; and after
// Delete data, a shop that shows exactly what a fresh record shows.
#include <gtest/gtest.h>

#include <csignal>

#include "MenuFixture.h"
#include "menus/InGameMenu.h"
#include "menus/MainMenu.h"
#include "menus/SkinStrip.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/SkinAssigner.h"
#include "run/LevelFixture.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
const std::string kButtons = "Canvas/Main/Buttons/";
const std::string kSettings = "Canvas/Windows/Settings/Panel/";
const std::string kShop = "Canvas/Shop/Panel/";

std::string SkinButton(int skin) {
  char name[8];
  std::snprintf(name, sizeof name, "Skin%02d", skin);
  return kShop + "Skins/" + name;
}

// The game as its command line starts it, headless, at the main menu, on a data folder that
// outlives the run.
class HeadlessGame {
 public:
  explicit HeadlessGame(const std::filesystem::path& data)
      : session_(platform::ParseCommandLine({"--headless", "--scene", "1", "--data-dir", data.string(), "--seconds", "60"})) {}

  platform::Engine& engine() { return session_.engine(); }
  // Frames for `seconds`; false as soon as the run has ended.
  bool RunFor(double seconds) {
    for (int frames = static_cast<int>(seconds / kDt + 0.5); frames > 0; --frames) {
      if (!session_.Step(kDt)) return false;
    }
    return true;
  }
  template <class T>
  T& On(const std::string& path) {
    platform::GameObject* o = engine().FindByPath(path);
    if (!o || !o->GetComponent<T>()) throw std::runtime_error("nothing to use at " + path);
    return *o->GetComponent<T>();
  }
  void Tap(glm::vec2 screen) {
    engine().System<platform::InputSystem>().SimulateTap(screen);
    RunFor(2 * kDt);
  }
  void TapUi(const std::string& path) { Tap(On<platform::UIRect>(path).ScreenRect().center()); }
  // A press `fraction` of the way along a slider's track.
  void PressAlong(const std::string& path, float fraction) {
    const platform::Rect r = On<platform::UIRect>(path).ScreenRect();
    Tap({r.min.x + (r.max.x - r.min.x) * fraction, r.center().y});
  }
  int Finish() { return session_.Finish(); }

 private:
  platform::RunSession session_;
};

enum class Quit { kNone, kQuitButton, kExitCall, kTerm, kInterrupt };

// Changed in Settings (graphics level, colour-blind water, Unlock all), then left in each way a
// player leaves: the next start shows every change. Closing the window saves; an orderly quit
// saves whatever is still open; a run that simply stops after the window closed keeps it too.
TEST(PersistenceRun, SettingsChangedInTheMenuSurviveEveryWayOfLeavingIt) {
  const struct {
    const char* name;
    bool closeSettings;
    Quit quit;
  } cases[] = {{"Close, then the Quit button", true, Quit::kQuitButton},
               {"Exit called with Settings open", false, Quit::kExitCall},
               {"SIGTERM with Settings open", false, Quit::kTerm},
               {"SIGINT with Settings open", false, Quit::kInterrupt},
               {"Close, then the run is cut off", true, Quit::kNone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir temp;
    const auto data = temp.path() / "data";
    {
      HeadlessGame game(data);
      ASSERT_TRUE(game.RunFor(1.7));
      game.TapUi(kButtons + "Settings");
      game.RunFor(0.4);
      game.PressAlong(kSettings + "GraphicSlider", 0.1f);
      game.TapUi(kSettings + "ColourBlindSwitch");
      game.TapUi(kSettings + "UnlockAll");
      ASSERT_EQ(game.On<game::SaveData>("DataManager").graphicLevel, 0);
      ASSERT_TRUE(game.On<game::SaveData>("DataManager").colorBlindWater);
      EXPECT_FALSE(platform::KeyValueStore(data).HasKey("GraphicLevel")) << "nothing stored while Settings is open";
      if (c.closeSettings) {
        game.TapUi(kSettings + "Close");
        EXPECT_EQ(platform::KeyValueStore(data).GetInt("GraphicLevel", -1), 0) << "stored as Settings closed";
        game.RunFor(0.4);
      }
      switch (c.quit) {
        case Quit::kNone: break;
        case Quit::kQuitButton: game.TapUi(kButtons + "Quit"); break;
        case Quit::kExitCall: game.On<game::MainMenu>("Canvas").Exit(); break;
        case Quit::kTerm: std::raise(SIGTERM); break;
        case Quit::kInterrupt: std::raise(SIGINT); break;
      }
      // A quit ends the run within a frame or two; a cut-off run would go on.
      EXPECT_EQ(game.RunFor(3 * kDt), c.quit == Quit::kNone);
      EXPECT_EQ(game.Finish(), 0);
    }

    HeadlessGame next(data);
    ASSERT_TRUE(next.RunFor(1.7));
    const game::SaveData& r = next.On<game::SaveData>("DataManager");
    EXPECT_EQ(r.graphicLevel, 0);
    EXPECT_TRUE(r.colorBlindWater);
    EXPECT_EQ(r.totalCoins, 999);
    EXPECT_EQ(r.totalDeaths, 999);
    EXPECT_FLOAT_EQ(next.On<platform::Slider>(kSettings + "GraphicSlider").value, 0.0f);
    EXPECT_TRUE(next.On<platform::Toggle>(kSettings + "ColourBlindSwitch").isOn);
  }
}

class PersistenceMenu : public menutest::MenuTest {
 protected:
  game::MainMenu& menu() { return On<game::MainMenu>("Canvas"); }
  bool Locked(const std::string& button) { return Exists(button + "/Lock"); }
  std::string Text(const std::string& path) { return On<platform::Text>(path).text; }
  float X(const std::string& path) { return On<platform::UIRect>(path).anchoredPosition.x; }
  void TapSkin(int skin) {
    On<game::SkinStrip>(kShop + "Skins").ShowButton(skin);
    RunFor(0.4);
    TapUi(SkinButton(skin));
  }
};

// Choices in the shop and in Settings stay in memory until their window closes, by its Close
// button or by Escape (which presses it).
TEST_F(PersistenceMenu, ClosingTheShopOrSettingsStoresWhatWasChosen) {
  for (const bool byEscape : {false, true}) {
    SCOPED_TRACE(byEscape ? "Escape" : "Close");
    platform::EngineConfig fresh = engine().config();
    fresh.dataDir = temp.path() / (byEscape ? "escape" : "close");
    Restart(fresh);
    StartAt(1, [](game::SaveData& r) {
      r.skinList[3] = true;
      r.levelsGreenCoins[0] = 3;
      r.levelsGreenCoins[1] = 3;
      r.levelsGreenCoins[2] = 3;
      r.levelsGreenCoins[3] = 1;
      r.Save();
    });
    RunFor(1.7);
    const auto close = [&](const std::string& window) {
      if (byEscape) {
        Key("escape");
      } else {
        TapUi(window + "Close");
      }
      RunFor(0.4);
      ASSERT_FALSE(Shown(window + "Close"));
    };
    TapUi(kButtons + "Shop");
    RunFor(0.4);
    TapSkin(3);
    TapUi(kShop + "Water1");
    ASSERT_EQ(record().defaultSkin, 3);
    ASSERT_EQ(record().waterColor, 1);
    EXPECT_EQ(std::get<int>(store().flushed().at("DefaultSkin")), 0) << "choosing is kept in memory";
    close(kShop);
    EXPECT_EQ(std::get<int>(store().flushed().at("DefaultSkin")), 3);
    EXPECT_EQ(std::get<int>(store().flushed().at("WaterColor")), 1);

    TapUi(kButtons + "Settings");
    RunFor(0.4);
    TapUi(kSettings + "ColourBlindSwitch");
    EXPECT_EQ(std::get<int>(store().flushed().at("ColorBlindWater")), 0);
    close(kSettings);
    EXPECT_EQ(std::get<int>(store().flushed().at("ColorBlindWater")), 1);
  }
}

// After a purchase with every lock of the shop open, Delete data leaves the shop as a fresh
// record shows it: every lock back, the extra levels' signs hidden, the counters at nought, the
// markers on skin 0 and colour 0, and the character in skin 0.
TEST_F(PersistenceMenu, DeleteDataAfterAPurchaseShowsTheShopOfAFreshRecord) {
  StartAt(1, [](game::SaveData& r) {
    r.totalCoins = 500;
    for (std::size_t slot = 0; slot < 15; ++slot) {
      r.levelsGreenCoins[slot] = 2;
      r.levelsStars[slot] = true;
    }
    r.waterColor = 2;
  });
  RunFor(1.7);
  TapUi(kButtons + "Shop");
  RunFor(0.4);
  TapSkin(7);
  Step();
  ASSERT_TRUE(record().skinList[7]);
  ASSERT_FALSE(Locked(SkinButton(7)));
  ASSERT_FALSE(Locked(kShop + "Water4"));
  ASSERT_FALSE(Exists(kShop + "ExtraLevel2/Lock"));
  TapUi(kShop + "Close");
  RunFor(0.4);
  TapUi(kButtons + "Settings");
  RunFor(0.4);
  TapUi(kSettings + "Delete");
  RunFor(0.4);
  TapUi("Canvas/Windows/DeleteConfirm/Panel/Confirm");
  RunFor(1.7);

  for (int skin = 1; skin < 29; ++skin) EXPECT_TRUE(Locked(SkinButton(skin))) << "skin " << skin;
  EXPECT_FALSE(Locked(SkinButton(0)));
  for (int colour = 1; colour < 5; ++colour) EXPECT_TRUE(Locked(kShop + "Water" + std::to_string(colour))) << colour;
  EXPECT_FALSE(Locked(kShop + "Water0"));
  EXPECT_TRUE(Exists(kShop + "ExtraLevel1/Lock"));
  EXPECT_TRUE(Exists(kShop + "ExtraLevel2/Lock"));
  EXPECT_EQ(On<platform::CanvasGroup>(kShop + "ExtraLevel1Sign").alpha, 0.0f);
  EXPECT_EQ(On<platform::CanvasGroup>(kShop + "ExtraLevel2Sign").alpha, 0.0f);
  EXPECT_EQ(Text(kShop + "CoinCounter/Value"), "0");
  EXPECT_EQ(Text(kShop + "GreenCounter/Value"), "0");
  EXPECT_EQ(Text(kShop + "StarCounter/Value"), "0");
  EXPECT_EQ(Text(kShop + "TotalSkins"), "Total Skins: 1 /29");
  EXPECT_EQ(X(kShop + "Skins/SelectedSkin"), 0.0f);
  EXPECT_EQ(X(kShop + "SelectedWater"), -340.0f);
  EXPECT_EQ(On<game::SkinAssigner>("SkinManager").skinToUse, 0);
  EXPECT_EQ(record().levelsData[22], 0);
  EXPECT_EQ(record().levelsData[23], 0);
  // The shop opens again and works as on a first start: skin 7 is for sale once more.
  TapUi(kButtons + "Shop");
  RunFor(0.4);
  TapSkin(7);
  EXPECT_FALSE(record().skinList[7]);
  EXPECT_TRUE(Locked(SkinButton(7)));
}

constexpr const char* kCard = "Canvas/PausePanel/Card";

class PersistenceLevel : public gametest::LevelTest {
 protected:
  // Past the opening fade, the pause menu opened by Escape, and its three settings changed.
  void ChangeTheLevelsSettings() {
    RunFor(0.7);
    Press("escape");
    RunFor(0.3);
    Tap(std::string(kCard) + "/JoystickRow/Switch");
    Tap(std::string(kCard) + "/AssistRow/Switch");
    On<platform::Slider>(std::string(kCard) + "/GraphicsRow/Slider").SetValue(2.0f);
  }
  platform::KeyValueStore& store() { return engine().System<platform::KeyValueStore>(); }
  // The record as the next start of the game reads it.
  game::SaveData& NextStart() {
    Restart(engine().config());
    engine().LoadSceneNow(0);
    return record();
  }
};

// The pause menu is the level's settings window: joystick type, assist line and graphics level
// are stored as it closes, however it is closed or left.
TEST_F(PersistenceLevel, ThePauseMenusSettingsAreStoredAsItClosesOrIsLeft) {
  // A button of the card to tap, or else Escape.
  for (const char* button : {"Resume", "", "Restart", "WorldMap"}) {
    SCOPED_TRACE(*button ? button : "Escape");
    platform::EngineConfig fresh = engine().config();
    fresh.dataDir = temp.path() / (std::string("data-") + button);
    Restart(fresh);
    StartLevel(gametest::kFlatCourse, 0, [&] { record().Save(); });
    ChangeTheLevelsSettings();
    EXPECT_EQ(std::get<int>(store().flushed().at("FixedJoy")), 0) << "nothing stored while the menu is open";
    if (*button) {
      Tap(std::string(kCard) + "/" + button);
    } else {
      Press("escape");
    }
    EXPECT_EQ(std::get<int>(store().flushed().at("FixedJoy")), 1);
    EXPECT_EQ(std::get<int>(store().flushed().at("AssistMode")), 1);
    EXPECT_EQ(std::get<int>(store().flushed().at("GraphicLevel")), 2);
    const game::SaveData& r = NextStart();
    EXPECT_TRUE(r.fixedJoy);
    EXPECT_TRUE(r.assistMode);
    EXPECT_EQ(r.graphicLevel, 2);
  }
}

// Quitting on the results screen, before any of its buttons saved the run, keeps the settings
// and leaves the level's state, time and medals as they were stored before the run.
TEST_F(PersistenceLevel, AQuitOnTheResultsScreenKeepsTheSettingsButNotTheRun) {
  StartLevel();
  ChangeTheLevelsSettings();
  Tap(std::string(kCard) + "/Resume");
  manager().FinishRun();
  RunFor(0.4);
  ASSERT_EQ(record().levelsData[1], 1);
  ASSERT_TRUE(record().levelsSkulls[0]);
  ASSERT_TRUE(record().runResultsPending);
  // A setting changed since the pause menu closed (the record's own field, as a script would):
  // the quit stores it, and nothing of the run goes with it.
  record().graphicLevel = 0;
  engine().Quit();
  Step();
  const game::SaveData& r = NextStart();
  EXPECT_EQ(r.graphicLevel, 0);
  EXPECT_TRUE(r.fixedJoy);
  EXPECT_TRUE(r.assistMode);
  EXPECT_EQ(r.levelsData[1], 0);
  EXPECT_EQ(r.levelsTime[0], 999);
  EXPECT_FALSE(r.levelsSkulls[0]);
}

}  // namespace
