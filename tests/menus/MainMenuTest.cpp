// The main menu as the game ships it: the intro, the settings, the statistics, the windows, the
// way on to the world map, web links, quitting, deleting the data and unlocking everything,
// pressed the way a player presses them.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "MenuFixture.h"
#include "menus/MainMenu.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/data/Binding.h"
#include "platform/links/Links.h"
#include "platform/store/UserSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UINavigator.h"
#include "player/SkinAssigner.h"
#include "run/AudioManager.h"

namespace {

using game::MainMenu;

const std::string kButtons = "Canvas/Main/Buttons/";
const std::string kWindows = "Canvas/Windows/";
const std::string kSettings = kWindows + "Settings/Panel/";

class MainMenuTest : public menutest::MenuTest {
 protected:
  // The menu after its intro, with nothing played yet.
  void OpenMenu(const std::function<void(game::SaveData&)>& prepare = {}) {
    StartAt(1, prepare);
    RunFor(1.7);
    TakeClips();
  }
  MainMenu& menu() { return On<MainMenu>("Canvas"); }
  platform::Animator& canvasAnim() { return On<platform::Animator>("Canvas"); }
  platform::Slider& SliderAt(const std::string& name) { return On<platform::Slider>(kSettings + name); }
  // The player's settings file as it stands; null when there is none.
  nlohmann::json SettingsFile() {
    std::ifstream in(engine().config().configDir / "settings.json");
    return in ? nlohmann::json::parse(in) : nlohmann::json();
  }
  // Opens the settings window by keys from the menu's first button: the focus is then on its
  // first slider.
  void OpenSettingsByKeys() {
    Key("down");
    Key("down");
    Key("right");
    Key("return");
    RunFor(0.4);
    ASSERT_EQ(On<platform::UINavigator>("Canvas").focused()->gameObject().name, "MusicSlider");
  }
  platform::AudioSource& music() { return On<platform::AudioSource>("DataManager/MenuMusic"); }
  std::string StatText(int i) { return On<platform::Text>(kWindows + "Stats/Panel/Value" + std::to_string(i)).text; }
  void OpenWindowByTap(const std::string& button, const std::string& window) {
    TapUi(kButtons + button);
    RunFor(0.4);
    ASSERT_TRUE(Shown(kWindows + window + "/Panel")) << window;
  }
};

TEST_F(MainMenuTest, TheIntroPlaysOnTheFirstArrivalOnly) {
  StartAt(1);
  EXPECT_EQ(canvasAnim().currentState(), "Intro");
  // Until the buttons have come in, a tap on Play does nothing.
  RunFor(0.6);
  TapUi(kButtons + "Play");
  EXPECT_TRUE(TakeClips().empty());
  RunFor(0.3);
  EXPECT_EQ(canvasAnim().currentState(), "MainCanvasIn");
  RunFor(0.8);
  EXPECT_EQ(canvasAnim().currentState(), "MainCanvasIdle");

  // Back from the world map, the menu opens as it was left, through the opening transition.
  record().isPlaying = true;
  engine().LoadScene(1);
  Step(2);
  EXPECT_EQ(canvasAnim().currentState(), "MainCanvasIdle");
  EXPECT_EQ(On<platform::Animator>("Transition").currentState(), "TransOpen");
}

TEST_F(MainMenuTest, SlidersSetTheMusicTheEffectsAndTheGraphicsLevel) {
  OpenMenu([](game::SaveData& r) { r.graphicLevel = 2; });
  // The music slider starts at the music's own volume, the graphics slider at the record's level.
  EXPECT_FLOAT_EQ(SliderAt("MusicSlider").value, music().volume);
  EXPECT_FLOAT_EQ(SliderAt("GraphicSlider").value, 2.0f);
  OpenWindowByTap("Settings", "Settings");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_open"});

  // Presses at the left end and three quarters along the tracks.
  auto pressAlong = [&](const std::string& slider, float fraction) {
    const platform::Rect r = On<platform::UIRect>(kSettings + slider).ScreenRect();
    Tap({r.min.x + (r.max.x - r.min.x) * fraction, r.center().y});
  };
  pressAlong("MusicSlider", 0.75f);
  pressAlong("SFXSlider", 0.0f);
  Step();
  EXPECT_NEAR(music().volume, 0.75f, 0.02f);
  EXPECT_FLOAT_EQ(On<game::AudioManager>("AudioManager").volume, 0.0f);
  pressAlong("GraphicSlider", 0.1f);
  EXPECT_EQ(record().graphicLevel, 0);
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_close"});
  // The level's fraction is cut off.
  menu().EditGraphicSettings(2.7f);
  EXPECT_EQ(record().graphicLevel, 2);

  TapUi(kSettings + "Reset");
  Step();
  EXPECT_FLOAT_EQ(music().volume, 0.5f);
  EXPECT_FLOAT_EQ(On<game::AudioManager>("AudioManager").volume, 0.5f);
  EXPECT_EQ(record().graphicLevel, 1);
  // Settings are not saved by the menu itself.
  EXPECT_FALSE(store().HasKey("GraphicLevel"));
}

// The volumes a player sets are in the settings file (a drag once it is let go), and the next
// start of the game shows them on the sliders and plays the music and the effects at them.
TEST_F(MainMenuTest, TheVolumesAreKeptInTheSettingsFileAndTheNextStartPlaysAtThem) {
  OpenMenu();
  OpenWindowByTap("Settings", "Settings");
  const auto along = [&](const std::string& slider, float fraction) {
    const platform::Rect r = On<platform::UIRect>(kSettings + slider).ScreenRect();
    return glm::vec2(r.min.x + (r.max.x - r.min.x) * fraction, r.center().y);
  };
  input().SimulatePointerDown(along("MusicSlider", 0.9f));
  Step(2);
  input().SimulatePointerMove(along("MusicSlider", 0.4f));
  Step(2);
  EXPECT_NEAR(music().volume, 0.4f, 0.02f);
  EXPECT_TRUE(SettingsFile().is_null() || !SettingsFile().contains("audio")) << "written in the middle of a drag";
  input().SimulatePointerUp(along("MusicSlider", 0.4f));
  Step(2);
  Tap(along("SFXSlider", 0.25f));
  Step();
  const nlohmann::json kept = SettingsFile()["audio"];
  EXPECT_NEAR(kept.value("musicVolume", -1.0), 0.4, 0.02);
  EXPECT_NEAR(kept.value("soundVolume", -1.0), 0.25, 0.02);
  EXPECT_FALSE(store().HasKey("musicVolume"));

  Restart(engine().config());
  OpenMenu();
  EXPECT_FLOAT_EQ(SliderAt("MusicSlider").value, kept["musicVolume"].get<float>());
  EXPECT_FLOAT_EQ(SliderAt("SFXSlider").value, kept["soundVolume"].get<float>());
  auto& audio = engine().System<platform::AudioSystem>();
  EXPECT_FLOAT_EQ(audio.Voice(music()).gain, kept["musicVolume"].get<float>());
  TapUi(kButtons + "Settings");
  const auto played = audio.TakePlayed();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].clip, "click_open");
  EXPECT_FLOAT_EQ(played[0].volumeScale, kept["soundVolume"].get<float>());
}

// What the file holds that is no volume leaves the sliders at the scene's values; a volume past
// the end of the slider is its end.
TEST_F(MainMenuTest, KeptVolumesThatAreNotVolumesAreLeftAlone) {
  OpenMenu();
  const float sceneMusic = music().volume;
  const float sceneSound = SliderAt("SFXSlider").value;
  platform::UserSettings& settings = engine().System<platform::UserSettings>();
  settings.Set("audio", "musicVolume", "loud");
  settings.Set("audio", "soundVolume", 7);
  Restart(engine().config());
  OpenMenu();
  EXPECT_FLOAT_EQ(SliderAt("MusicSlider").value, sceneMusic);
  EXPECT_FLOAT_EQ(music().volume, sceneMusic);
  EXPECT_FLOAT_EQ(SliderAt("SFXSlider").value, 1.0f);
  EXPECT_NE(sceneSound, 1.0f);
  // Nothing changed by the player: the odd value stays as it was written.
  EXPECT_EQ(SettingsFile()["audio"]["musicVolume"], "loud");
}

// The assist options of the settings window, by keys and by touch: the game speed steps by ten
// from 100 % down to 50 % and no further, the ledge grace switches, and each change is in the
// player's settings file at once, where the next start of the game finds it.
TEST_F(MainMenuTest, TheAssistOptionsAreSetByKeysAndTouchAndKeptInTheSettingsFile) {
  OpenMenu();
  const auto file = [&] { return SettingsFile(); };
  const auto speedShown = [&] { return On<platform::Text>(kSettings + "GameSpeedValue").text; };
  const auto graceShown = [&] { return On<platform::Toggle>(kSettings + "LedgeGraceSwitch").isOn; };
  EXPECT_EQ(speedShown(), "100 %");
  EXPECT_FALSE(graceShown());
  auto& nav = On<platform::UINavigator>("Canvas");
  OpenSettingsByKeys();
  const struct {
    const char* key;
    const char* focus;
    const char* speed;
  } steps[] = {{"down", "SFXSlider", "100 %"},        {"down", "GraphicSlider", "100 %"},
               {"down", "RenderScaleSlider", "100 %"}, {"down", "GameSpeedSlider", "100 %"},
               {"left", "GameSpeedSlider", "90 %"},
               {"left", "GameSpeedSlider", "80 %"},   {"left", "GameSpeedSlider", "70 %"},
               {"left", "GameSpeedSlider", "60 %"},   {"left", "GameSpeedSlider", "50 %"},
               {"left", "GameSpeedSlider", "50 %"},   {"right", "GameSpeedSlider", "60 %"},
               {"down", "ColourBlindSwitch", "60 %"}, {"down", "LedgeGraceSwitch", "60 %"},
               {"up", "ColourBlindSwitch", "60 %"},   {"up", "GameSpeedSlider", "60 %"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.key) + " to " + s.focus + " at " + s.speed);
    Key(s.key);
    ASSERT_NE(nav.focused(), nullptr);
    EXPECT_EQ(nav.focused()->gameObject().name, s.focus);
    EXPECT_EQ(speedShown(), s.speed);
  }
  EXPECT_EQ(file()["assist"]["gameSpeed"], 60);
  Key("down");
  Key("down");
  Key("return");
  EXPECT_TRUE(graceShown());
  EXPECT_EQ(file()["assist"]["ledgeGrace"], true);

  // A finger: the right end of the track is full speed, a tap on the switch turns it off.
  const platform::Rect track = On<platform::UIRect>(kSettings + "GameSpeedSlider").ScreenRect();
  Tap({track.max.x - 2.0f, track.center().y});
  EXPECT_EQ(speedShown(), "100 %");
  EXPECT_EQ(file(), nlohmann::json::parse(R"({"assist": {"gameSpeed": 100, "ledgeGrace": true}})"));
  Tap({track.min.x + track.size().x * 0.45f, track.center().y});
  TapUi(kSettings + "LedgeGraceSwitch");
  EXPECT_EQ(file(), nlohmann::json::parse(R"({"assist": {"gameSpeed": 70, "ledgeGrace": false}})"));

  // The next start shows what was chosen; the save store holds none of it.
  EXPECT_FALSE(store().HasKey("gameSpeed"));
  Restart(engine().config());
  OpenMenu();
  EXPECT_EQ(speedShown(), "70 %");
  EXPECT_FLOAT_EQ(SliderAt("GameSpeedSlider").value, 7.0f);
  EXPECT_FALSE(graceShown());
}

// The render scale of the settings window, by keys and by touch: its four stops from 50 % on the
// left to Auto on the right, Auto at first, each choice in the settings file's own section at
// once, where the window loop and the next start of the game find it.
TEST_F(MainMenuTest, TheRenderScaleIsChosenByKeysAndTouchAndKeptInTheSettingsFile) {
  OpenMenu();
  const auto file = [&] { return SettingsFile(); };
  const auto shown = [&] { return On<platform::Text>(kSettings + "RenderScaleValue").text; };
  auto& nav = On<platform::UINavigator>("Canvas");
  OpenSettingsByKeys();
  EXPECT_EQ(shown(), "Auto");
  EXPECT_FLOAT_EQ(SliderAt("RenderScaleSlider").value, 3.0f);
  EXPECT_TRUE(file().is_null() || !file().contains("render")) << "nothing written before a choice";
  for (const char* key : {"down", "down", "down"}) Key(key);
  ASSERT_EQ(nav.focused()->gameObject().name, "RenderScaleSlider");
  const struct {
    const char* key;
    const char* shown;
    nlohmann::json stored;
  } steps[] = {{"right", "Auto", nullptr}, {"left", "100 %", 100}, {"left", "75 %", 75}, {"left", "50 %", 50},
               {"left", "50 %", 50},       {"right", "75 %", 75},   {"right", "100 %", 100}, {"right", "Auto", "auto"},
               {"right", "Auto", "auto"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.key) + " to " + s.shown);
    Key(s.key);
    EXPECT_EQ(nav.focused()->gameObject().name, "RenderScaleSlider");
    EXPECT_EQ(shown(), s.shown);
    if (!s.stored.is_null()) {
      EXPECT_EQ(file()["render"]["scale"], s.stored);
    }
  }

  // A finger: the left end of the track is 50 %, a little right of the middle 75 %.
  const platform::Rect track = On<platform::UIRect>(kSettings + "RenderScaleSlider").ScreenRect();
  Tap({track.min.x + 2.0f, track.center().y});
  EXPECT_EQ(shown(), "50 %");
  Tap({track.min.x + track.size().x * 0.4f, track.center().y});
  EXPECT_EQ(shown(), "75 %");
  EXPECT_EQ(file(), nlohmann::json::parse(R"({"render": {"scale": 75}})"));

  // The next start shows what was chosen; the save store holds none of it.
  EXPECT_FALSE(store().HasKey("scale"));
  Restart(engine().config());
  OpenMenu();
  EXPECT_EQ(shown(), "75 %");
  EXPECT_FLOAT_EQ(SliderAt("RenderScaleSlider").value, 1.0f);
}

TEST_F(MainMenuTest, StartingTheGameClosesTheMenuAndOpensTheMapWithTheMusicMuffled) {
  OpenMenu();
  EXPECT_FLOAT_EQ(Lowpass(), 22000.0f);
  TapUi(kButtons + "Play");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"menu_start"});
  EXPECT_EQ(On<platform::Animator>("Transition").currentState(), "TransClose");
  RunFor(0.9);
  EXPECT_EQ(engine().sceneBuildIndex(), 1);
  RunFor(0.2);
  EXPECT_EQ(engine().sceneBuildIndex(), 2);
  EXPECT_FLOAT_EQ(Lowpass(), 1000.0f);
  EXPECT_TRUE(music().isPlaying());
}

TEST_F(MainMenuTest, TheShopPanelOpensAndClosesWithItsSoundsAndTheMusicFilter) {
  OpenMenu();
  TapUi(kButtons + "Shop");
  Step();
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_open"});
  EXPECT_FLOAT_EQ(Lowpass(), 1300.0f);
  RunFor(0.4);
  EXPECT_TRUE(Shown("Canvas/Shop/Panel"));
  // The menu's own buttons are covered.
  TapUi(kButtons + "Play");
  EXPECT_EQ(engine().sceneBuildIndex(), 1);
  TakeClips();
  TapUi("Canvas/Shop/Panel/Close");
  Step();
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_close"});
  EXPECT_FLOAT_EQ(Lowpass(), 5000.0f);
  RunFor(0.4);
  EXPECT_FALSE(Shown("Canvas/Shop"));
  EXPECT_EQ(canvasAnim().currentState(), "MainCanvasIdle");
}

TEST_F(MainMenuTest, TheStatisticsPanelCountsTheRecord) {
  // A first start: no completed level, and the lifetime counters as stored.
  OpenMenu([](game::SaveData& r) {
    r.totalDeaths = 12;
    r.totalCandies = 3;
    r.totalJumps = 250;
    r.levelsData[1] = 1;
    r.levelsStars[1] = false;
  });
  OpenWindowByTap("Stats", "Stats");
  const char* fresh[] = {"0", "0", "0", "12", "3", "250"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(StatText(i), fresh[i]) << i;

  // Completed slots count, open ones do not; stars and green coins count wherever they are.
  game::SaveData& r = record();
  r.levelsData[0] = 2;
  r.levelsData[4] = 2;
  r.levelsData[5] = 1;
  r.levelsStars[0] = r.levelsStars[59] = true;
  r.levelsGreenCoins[0] = 3;
  r.levelsGreenCoins[4] = 2;
  menu().AssignLeaderBoard();
  const char* played[] = {"2", "2", "5", "12", "3", "250"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(StatText(i), played[i]) << i;
  TapUi(kWindows + "Stats/Panel/Close");
  RunFor(0.3);
  EXPECT_FALSE(Shown(kWindows + "Stats/Panel"));
  EXPECT_EQ(TakeClips(), (std::vector<std::string>{"click_open", "click_open"}));
}

TEST_F(MainMenuTest, LinksOpenOnlyWebAddresses) {
  OpenMenu();
  const std::size_t before = platform::Links::opened().size();
  menu().Links("https://www.sqlite.org/");
  ASSERT_EQ(platform::Links::opened().size(), before + 1);
  EXPECT_EQ(platform::Links::opened().back(), "https://www.sqlite.org/");
  platform::Log::ClearCaptured();
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/", "https:// spaced", ""}) {
    menu().Links(refused);
  }
  EXPECT_EQ(platform::Links::opened().size(), before + 1);
  int warnings = 0;
  for (const auto& line : platform::Log::TakeCaptured()) warnings += line.level == platform::LogLevel::Warning;
  EXPECT_EQ(warnings, 5);
  // Each link button of the credits passes a web address set in the scene, and a tap opens it.
  int links = 0;
  for (const auto& o : engine().objects()) {
    const auto* b = o->GetComponent<platform::Button>();
    if (!b) continue;
    for (const platform::Binding& binding : b->onClick) {
      if (binding.call != "Links") continue;
      ++links;
      ASSERT_TRUE(binding.arg.has_value());
      EXPECT_TRUE(platform::Links::IsAllowed(std::get<std::string>(*binding.arg))) << o->path();
    }
  }
  EXPECT_GE(links, 4);
  OpenWindowByTap("Credits", "Credits");
  TapUi(kWindows + "Credits/Panel/LinkSDL");
  EXPECT_EQ(platform::Links::opened().back(), "https://www.libsdl.org/");
}

TEST_F(MainMenuTest, QuitEndsTheGame) {
  OpenMenu();
  TapUi(kButtons + "Quit");
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_close"});
}

TEST_F(MainMenuTest, DeletingTheDataAfterConfirmingStartsAfreshAndEmptiesTheStore) {
  OpenMenu([](game::SaveData& r) {
    r.levelsData[0] = 2;
    r.levelsData[1] = 1;
    r.levelsTime[0] = 40;
    r.totalCoins = 120;
    r.skinList[5] = true;
    r.defaultSkin = 5;
    r.graphicLevel = 2;
    r.Save();
  });
  ASSERT_TRUE(store().HasKey("TotalCoins"));
  OpenWindowByTap("Settings", "Settings");
  TapUi(kSettings + "Delete");
  RunFor(0.4);
  // Keeping the data closes the question and changes nothing.
  TapUi(kWindows + "DeleteConfirm/Panel/Keep");
  RunFor(0.3);
  EXPECT_FALSE(Shown(kWindows + "DeleteConfirm/Panel"));
  EXPECT_EQ(record().totalCoins, 120);
  TapUi(kSettings + "Delete");
  RunFor(0.4);
  TapUi(kWindows + "DeleteConfirm/Panel/Confirm");
  RunFor(0.3);

  EXPECT_TRUE(store().entries().empty());
  EXPECT_TRUE(store().flushed().empty());
  // What a later start finds on disk.
  const platform::KeyValueStore later(store().file().parent_path());
  EXPECT_TRUE(later.entries().empty());
  const game::SaveData& r = record();
  EXPECT_EQ(r.levelsData[0], 1);
  EXPECT_EQ(r.levelsData[1], 0);
  EXPECT_EQ(r.levelsTime[0], 999);
  EXPECT_EQ(r.totalCoins, 0);
  EXPECT_EQ(r.defaultSkin, 0);
  std::vector<bool> onlyFirstSkin(29, false);
  onlyFirstSkin[0] = true;
  EXPECT_EQ(r.skinList, onlyFirstSkin);
  EXPECT_EQ(r.graphicLevel, 1);
  EXPECT_FLOAT_EQ(SliderAt("GraphicSlider").value, 1.0f);
  EXPECT_EQ(On<game::SkinAssigner>("SkinManager").skinToUse, 0);
  EXPECT_FALSE(Shown(kWindows + "DeleteConfirm/Panel"));
}

TEST_F(MainMenuTest, UnlockAllSetsTheCountersAndOpensTheSkinsTheyEarn) {
  OpenMenu();
  OpenWindowByTap("Settings", "Settings");
  TakeClips();
  TapUi(kSettings + "UnlockAll");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"menu_unlock"});
  const game::SaveData& r = record();
  for (const int counter : {r.eRunsCompleted, r.mRunsCompleted, r.tRunsCompleted, r.levelsCompleted, r.totalJumps,
                            r.totalCoins, r.totalCandies, r.totalDeaths, r.totalRevives}) {
    EXPECT_EQ(counter, 999);
  }
  // The skins earned by lifetime counters; those earned by levels stay locked.
  for (const int skin : {3, 8, 9, 11, 21, 24}) EXPECT_TRUE(r.skinList[skin]) << skin;
  for (const int skin : {5, 16, 23, 28}) EXPECT_FALSE(r.skinList[skin]) << skin;
  EXPECT_EQ(On<platform::Text>("Canvas/Shop/Panel/TotalSkins").text, "Total Skins: 7 /29");
  EXPECT_EQ(On<platform::Text>("Canvas/Shop/Panel/CoinCounter/Value").text, "999");
}

TEST_F(MainMenuTest, TheShopRefreshOpensTheExtraLevelsByStarCoins) {
  const struct {
    int stars;
    int slot22Before;
    int slot22, slot23;
    bool sign1, sign2;
    const char* counter;  // two digits from 1 to 9
  } cases[] = {{0, 0, 0, 0, false, false, "0"},    {1, 0, 0, 0, false, false, "01"},
               {9, 0, 0, 0, false, false, "09"},   {10, 0, 1, 0, true, false, "10"},
               {10, 2, 2, 0, true, false, "10"},   {14, 0, 1, 0, true, false, "14"},
               {15, 0, 1, 1, true, true, "15"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stars);
    OpenMenu([&](game::SaveData& r) {
      for (int i = 0; i < c.stars; ++i) r.levelsStars[static_cast<std::size_t>(i * 3)] = true;
      r.levelsData[22] = c.slot22Before;
    });
    EXPECT_EQ(record().levelsData[22], c.slot22);
    EXPECT_EQ(record().levelsData[23], c.slot23);
    EXPECT_EQ(On<platform::CanvasGroup>("Canvas/Shop/Panel/ExtraLevel1Sign").alpha, c.sign1 ? 1.0f : 0.0f);
    EXPECT_EQ(On<platform::CanvasGroup>("Canvas/Shop/Panel/ExtraLevel2Sign").alpha, c.sign2 ? 1.0f : 0.0f);
    EXPECT_EQ(Exists("Canvas/Shop/Panel/ExtraLevel1/Lock"), !c.sign1);
    EXPECT_EQ(On<platform::Text>("Canvas/Shop/Panel/StarCounter/Value").text, c.counter);
    Restart(engine().config());
  }
  EXPECT_EQ(MainMenu::TwoDigits(0), "0");
  EXPECT_EQ(MainMenu::TwoDigits(7), "07");
  EXPECT_EQ(MainMenu::TwoDigits(12), "12");
}

TEST_F(MainMenuTest, TheKeyboardAndAControllerWorkTheMenuWithAVisibleFocus) {
  OpenMenu();
  EXPECT_FALSE(Shown("Focus/Ring"));
  Key("down");
  auto& nav = On<platform::UINavigator>("Canvas");
  ASSERT_NE(nav.focused(), nullptr);
  EXPECT_EQ(nav.focused()->gameObject().name, "Play");
  EXPECT_TRUE(Shown("Focus/Ring"));
  Key("down");
  Key("right");
  EXPECT_EQ(nav.focused()->gameObject().name, "Settings");
  Key("return");
  RunFor(0.4);
  EXPECT_TRUE(Shown(kWindows + "Settings/Panel"));
  // The focus moves into the window; sideways changes the slider it is on.
  ASSERT_NE(nav.focused(), nullptr);
  EXPECT_EQ(nav.focused()->gameObject().name, "MusicSlider");
  Key("left");
  EXPECT_NEAR(SliderAt("MusicSlider").value, 0.4f, 1e-4f);
  // Back closes the window, and the focus returns to the button that opened it.
  Key("escape");
  RunFor(0.3);
  EXPECT_FALSE(Shown(kWindows + "Settings/Panel"));
  EXPECT_EQ(nav.focused()->gameObject().name, "Settings");
  // A controller: the d-pad up to Play and the south button starts the game.
  input().SimulateGamepadConnected(true);
  Step();
  input().SimulateGamepadPress("dpad/up");
  Step(2);
  EXPECT_EQ(nav.focused()->gameObject().name, "Play");
  input().SimulateGamepadPress("buttonSouth");
  RunFor(1.2);
  EXPECT_EQ(engine().sceneBuildIndex(), 2);
}

}  // namespace
