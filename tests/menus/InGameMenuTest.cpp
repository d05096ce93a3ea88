// The in-game menu in the shipped level scene: pausing by key, switch, pad and focus loss; the
// sound, joystick, assist and graphics settings; leaving the level; saving the run's progress
// into the store; the revive request; and the gamepad's Start, Left, Right and Revive.
#include <gtest/gtest.h>

#include "menus/InGameMenu.h"
#include "menus/TutTrigger.h"
#include "menus/WorldMapManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "run/LevelFixture.h"
#include "save/AssistOptions.h"
#include "support/ShippedAssets.h"

namespace {

using game::InGameMenu;

constexpr const char* kCard = "Canvas/PausePanel/Card";

// Counts its frames in real time while the game may be paused.
class RealTimeTicker : public platform::Component {
 public:
  int ticks = 0;
  void OnStart() override { StartRoutine(Tick()); }
  platform::Routine Tick() {
    for (;;) {
      co_await platform::WaitRealtime{0.1};
      ++ticks;
    }
  }
};

}  // namespace

PLATFORM_REGISTER_COMPONENT(RealTimeTicker) { type.Field("ticks", &RealTimeTicker::ticks); }

namespace {

class InGameMenuTest : public gametest::LevelTest {
 protected:
  InGameMenu& menu() { return On<InGameMenu>("Canvas"); }
  platform::GameObject& pausePanel() { return Object("Canvas/PausePanel"); }
  platform::Button& button(const std::string& path) { return On<platform::Button>(path); }
  platform::Toggle& toggle(const std::string& row) { return On<platform::Toggle>(std::string(kCard) + "/" + row + "/Switch"); }
  platform::AudioSource& music() { return On<platform::AudioSource>("Music"); }
  platform::AudioSource& effects() { return On<platform::AudioSource>("AudioManager"); }
  double timeScale() { return engine().time().timeScale; }

  // Clicks and their volume scales since the last call.
  std::vector<std::pair<std::string, float>> TakeClicks() {
    std::vector<std::pair<std::string, float>> out;
    for (const auto& r : audio().TakePlayed()) {
      if (r.oneShot && r.source == "Canvas") out.emplace_back(r.clip, r.volumeScale);
    }
    return out;
  }
  // Ends the run at the finish line, then waits for the panel.
  void Finish() {
    manager().FinishRun();
    RunFor(0.4);
  }
  // The closing transition runs 1.2 s of game time; the new scene is up after it.
  void WaitForNextScene() { RunFor(1.3); }
  // Next goes on to the level scene only for a slot with a course; the rest wait on the map.
  void GiveTheNextSlotACourse() {
    auto& list = manager().levelList;
    list.resize(std::max<std::size_t>(list.size(), 2));
    list[1] = list[0];
  }
  bool Logged(platform::LogLevel level, const std::string& part) {
    for (const auto& e : platform::Log::Captured()) {
      if (e.level == level && e.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(InGameMenuTest, EscapeAndPPauseGameTimeWhileRealTimeGoesOn) {
  StartLevel();
  auto& ticker = Object("Manager").AddComponent<RealTimeTicker>();
  RunFor(1.0);
  TakeClicks();
  Place({0.0f, 20.0f, 0.0f});
  Press("escape");
  EXPECT_TRUE(menu().menuOpened);
  EXPECT_EQ(timeScale(), 0.0);
  EXPECT_TRUE(On<platform::Toggle>("Canvas/HUD/PauseToggle").isOn);
  EXPECT_EQ(TakeClicks(), (std::vector<std::pair<std::string, float>>{{"click_open", 1.0f}}));
  const float timer = manager().timer;
  const float height = playerObject().transform().position().y;
  const int ticks = ticker.ticks;
  RunFor(1.0);
  // The panel opens on real time; game time, the timer and the falling character stand still.
  EXPECT_TRUE(pausePanel().activeInHierarchy());
  EXPECT_FLOAT_EQ(manager().timer, timer);
  EXPECT_FLOAT_EQ(playerObject().transform().position().y, height);
  EXPECT_GE(ticker.ticks - ticks, 9);
  // Space in the pause menu spends no jump.
  const int jumps = player().numberOfJumps;
  Press("space");
  Step();
  EXPECT_EQ(player().numberOfJumps, jumps);

  Press("p");
  EXPECT_FALSE(menu().menuOpened);
  EXPECT_EQ(timeScale(), 1.0);
  EXPECT_FALSE(On<platform::Toggle>("Canvas/HUD/PauseToggle").isOn);
  EXPECT_EQ(TakeClicks(), (std::vector<std::pair<std::string, float>>{{"click_close", 1.0f}}));
  RunFor(0.3);
  EXPECT_FALSE(pausePanel().activeSelf());
  EXPECT_LT(manager().timer, timer - 0.25f);
  EXPECT_LT(playerObject().transform().position().y, height);
}

TEST_F(InGameMenuTest, ThePauseSwitchAndResumeButtonAndFocusLossPause) {
  StartLevel();
  RunFor(0.8);
  Tap("Canvas/HUD/PauseToggle");
  EXPECT_TRUE(menu().menuOpened);
  EXPECT_EQ(timeScale(), 0.0);
  RunFor(0.3);
  Tap(std::string(kCard) + "/Resume");
  EXPECT_FALSE(menu().menuOpened);
  EXPECT_EQ(timeScale(), 1.0);
  EXPECT_FALSE(On<platform::Toggle>("Canvas/HUD/PauseToggle").isOn);
  // Switching to another window pauses; coming back leaves the menu open.
  input().SimulateFocus(false);
  Step();
  EXPECT_TRUE(menu().menuOpened);
  EXPECT_EQ(timeScale(), 0.0);
  input().SimulateFocus(true);
  Step();
  input().SimulateFocus(false);
  Step();
  EXPECT_TRUE(menu().menuOpened) << "a second focus loss does not close the menu";
}

TEST_F(InGameMenuTest, OnAnEndScreenPauseKeysAndFocusLossLeaveTheScreenUsable) {
  StartLevel();
  RunFor(0.5);
  manager().timer = 0.001f;
  Step();
  ASSERT_TRUE(manager().timeOut);
  ASSERT_TRUE(menu().menuOpened);
  Press("escape");
  input().SimulateFocus(false);
  Step();
  EXPECT_TRUE(menu().menuOpened);
  EXPECT_EQ(timeScale(), 1.0);
  EXPECT_FALSE(pausePanel().activeSelf());
}

TEST_F(InGameMenuTest, MusicAndSoundSwitchesActOnTheLevelsSourcesOnly) {
  StartLevel();
  TakeClicks();
  menu().ChangeMusic(false);
  EXPECT_FLOAT_EQ(music().volume, 0.0f);
  menu().ChangeMusic(true);
  EXPECT_FLOAT_EQ(music().volume, 0.15f);
  EXPECT_EQ(TakeClicks(), (std::vector<std::pair<std::string, float>>{{"click_close", 1.0f}, {"click_open", 1.0f}}));
  menu().ChangeSFX(false);
  EXPECT_FLOAT_EQ(effects().volume, 0.0f);
  EXPECT_FLOAT_EQ(menu().SFXVolume, 0.0f);
  // With the effects off the menu's own clicks are silent too.
  menu().Menu(true);
  menu().ChangeMusic(false);
  EXPECT_EQ(TakeClicks(), (std::vector<std::pair<std::string, float>>{{"click_open", 0.0f}, {"click_close", 0.0f}}));
  menu().ChangeSFX(true);
  EXPECT_FLOAT_EQ(effects().volume, 0.6f);
  EXPECT_FLOAT_EQ(menu().SFXVolume, 1.0f);
  EXPECT_TRUE(TakeClicks().empty());
  // Not stored: the next level starts with both on.
  menu().ChangeScene(3);
  WaitForNextScene();
  EXPECT_FLOAT_EQ(music().volume, 0.15f);
  EXPECT_FLOAT_EQ(menu().SFXVolume, 1.0f);
}

TEST_F(InGameMenuTest, SettingsGoIntoTheRecordAndAreRestoredAtTheNextLevel) {
  StartLevel();
  // On a fresh record the menu shows the fixed stick in the corner and no assist line.
  EXPECT_EQ(On<platform::Text>(std::string(kCard) + "/JoystickRow/Label").text, "Fixed Joystick");
  EXPECT_EQ(player().joystickSelected.get(), static_cast<platform::Joystick*>(player().fixedJoy.get()));
  EXPECT_EQ(player().fixedJoy->GetComponent<platform::UIRect>()->anchoredPosition, glm::vec2(0.0f));
  EXPECT_FALSE(On<platform::LineRenderer>("PlayerPrefab").enabled());
  EXPECT_FLOAT_EQ(On<platform::Slider>(std::string(kCard) + "/GraphicsRow/Slider").value, 1.0f);

  // Past the opening fade, then the pause panel.
  RunFor(0.7);
  Press("escape");
  RunFor(0.3);
  Tap(std::string(kCard) + "/JoystickRow/Switch");
  Tap(std::string(kCard) + "/AssistRow/Switch");
  On<platform::Slider>(std::string(kCard) + "/GraphicsRow/Slider").SetValue(2.0f);
  EXPECT_TRUE(record().fixedJoy);
  EXPECT_TRUE(record().assistMode);
  EXPECT_EQ(record().graphicLevel, 2);
  EXPECT_EQ(player().joystickSelected.get(), static_cast<platform::Joystick*>(player().dynamicJoy.get()));
  EXPECT_FALSE(player().fixedJoy->gameObject().activeSelf());
  EXPECT_TRUE(On<platform::LineRenderer>("PlayerPrefab").enabled());
  EXPECT_EQ(On<platform::MeshRenderer>("Water").sharedMaterialRef(), manager().waterMats[2]);

  Tap(std::string(kCard) + "/Restart");
  EXPECT_EQ(timeScale(), 1.0);
  WaitForNextScene();
  ASSERT_LT(manager().runTimer, 0.2f) << "the level scene was loaded again";
  EXPECT_TRUE(toggle("JoystickRow").isOn);
  EXPECT_TRUE(toggle("AssistRow").isOn);
  EXPECT_EQ(On<platform::Text>(std::string(kCard) + "/JoystickRow/Label").text, "Dynamic Joystick");
  EXPECT_EQ(player().joystickSelected.get(), static_cast<platform::Joystick*>(player().dynamicJoy.get()));
  EXPECT_TRUE(player().dynamicJoy->gameObject().activeSelf());
  EXPECT_FALSE(player().fixedJoy->gameObject().activeSelf());
  EXPECT_TRUE(On<platform::LineRenderer>("PlayerPrefab").enabled());
  EXPECT_FLOAT_EQ(On<platform::Slider>(std::string(kCard) + "/GraphicsRow/Slider").value, 2.0f);
  EXPECT_EQ(On<platform::MeshRenderer>("Water").sharedMaterialRef(), manager().waterMats[2]);
}

// A level played at 60 % of the game speed: pausing stops it and resuming, by key, button or after
// a focus loss, brings back the chosen speed; the pause menu's slider changes it for the rest of
// the run; a time-out, a revive and the finish keep it; the way out of the level and the world
// map run at full speed and the next level is at the chosen speed again.
TEST_F(InGameMenuTest, TheLevelRunsAtTheChosenSpeedAndEveryWayOutOfItAtFullSpeed) {
  StartLevel(gametest::kFlatCourse, 0, [] { game::AssistOptions::SetGameSpeed(60); });
  const std::string row = std::string(kCard) + "/GameSpeedRow/";
  EXPECT_NEAR(timeScale(), 0.6, 1e-6);
  EXPECT_EQ(On<platform::Text>(row + "Value").text, "60 %");
  EXPECT_FLOAT_EQ(On<platform::Slider>(row + "Slider").value, 6.0f);
  EXPECT_TRUE(manager().runAssisted);
  RunFor(0.8);
  const struct {
    const char* how;
    double paused, resumed;
  } pauses[] = {{"escape", 0.0, 0.6}, {"focus", 0.0, 0.6}, {"button", 0.0, 0.6}};
  for (const auto& p : pauses) {
    SCOPED_TRACE(p.how);
    if (std::string(p.how) == "focus") {
      input().SimulateFocus(false);
      Step();
      input().SimulateFocus(true);
    } else {
      Press("escape");
    }
    EXPECT_EQ(timeScale(), p.paused);
    RunFor(0.3);
    if (std::string(p.how) == "button") {
      Tap(std::string(kCard) + "/Resume");
    } else {
      Press("escape");
    }
    EXPECT_NEAR(timeScale(), p.resumed, 1e-6);
  }

  // The pause menu's slider: the right end is full speed, from the moment the menu closes.
  Press("escape");
  RunFor(0.3);
  const platform::Rect track = On<platform::UIRect>(row + "Slider").ScreenRect();
  const auto tapAlong = [&](float fraction) {
    input().SimulateTap({track.min.x + track.size().x * fraction, track.center().y});
    Step(2);
  };
  tapAlong(0.99f);
  EXPECT_EQ(On<platform::Text>(row + "Value").text, "100 %");
  EXPECT_EQ(timeScale(), 0.0);
  Press("escape");
  EXPECT_EQ(timeScale(), 1.0);
  EXPECT_EQ(game::AssistOptions::Load().gameSpeed, 100);
  EXPECT_TRUE(manager().runAssisted) << "part of the run was played slower";
  Press("escape");
  RunFor(0.3);
  tapAlong(0.45f);
  EXPECT_EQ(On<platform::Text>(row + "Value").text, "70 %");
  Press("escape");
  EXPECT_NEAR(timeScale(), 0.7, 1e-6);
  RunFor(0.5);

  // Time-out, revive and finish leave the speed alone.
  manager().timer = 0.01f;
  Step(2);
  ASSERT_TRUE(manager().timeOut);
  EXPECT_NEAR(timeScale(), 0.7, 1e-6);
  menu().Revive();
  EXPECT_FALSE(manager().timeOut);
  EXPECT_NEAR(timeScale(), 0.7, 1e-6);
  RunFor(1.5);
  Finish();
  EXPECT_NEAR(timeScale(), 0.7, 1e-6);
  RunFor(0.6);

  // The end screen's way to the world map: the closing transition and the map at full speed,
  // and the next level at the chosen speed again.
  Tap("Canvas/CompletedPanel/MapButton");
  EXPECT_EQ(timeScale(), 1.0);
  WaitForNextScene();
  ASSERT_EQ(engine().sceneBuildIndex(), 2);
  RunFor(0.5);
  EXPECT_EQ(timeScale(), 1.0);
  auto& map = On<game::WorldMapManager>("Camera");
  map.SelectLevel(map.levelsObj[0].get(), true);
  map.PlayTransiton(1);
  EXPECT_EQ(timeScale(), 1.0);
  WaitForNextScene();
  ASSERT_EQ(engine().sceneBuildIndex(), 3);
  EXPECT_NEAR(timeScale(), 0.7, 1e-6);
  EXPECT_TRUE(manager().runAssisted);
}

// The tutorial shows the assist line from the start, with the pause menu's switch on, whatever the
// record's assist line says. Switched off there, it stays off in the next tutorial; switched on
// again, it is the record's assist line too, as anywhere. Other levels follow the record only.
TEST_F(InGameMenuTest, TheTutorialShowsTheAssistLineUntilItIsSwitchedOffThere) {
  const auto line = [&] { return On<platform::LineRenderer>("PlayerPrefab").enabled(); };
  const auto pauseWhenThePromptsAreDone = [&] {
    const int prompts = static_cast<int>(On<game::TutTrigger>("Tutorial/Prompts").mssg.size());
    RunFor(0.7);
    for (int press = 0; press <= prompts; ++press) Press("return");
    RunFor(0.5);
    Press("escape");
    RunFor(0.3);
  };
  StartLevel(ShippedCourse("Tutorial"));
  Step();
  EXPECT_TRUE(line());
  EXPECT_TRUE(toggle("AssistRow").isOn);
  EXPECT_FALSE(record().assistMode);
  EXPECT_FALSE(manager().runAssisted) << "the line is no assist that marks a run";
  pauseWhenThePromptsAreDone();
  Tap(std::string(kCard) + "/AssistRow/Switch");
  EXPECT_FALSE(line());
  EXPECT_FALSE(record().assistMode);
  EXPECT_FALSE(game::AssistOptions::Load().tutorialLine);

  Tap(std::string(kCard) + "/Restart");
  WaitForNextScene();
  ASSERT_NE(engine().FindByPath("Tutorial"), nullptr);
  Step();
  EXPECT_FALSE(line());
  EXPECT_FALSE(toggle("AssistRow").isOn);
  pauseWhenThePromptsAreDone();
  Tap(std::string(kCard) + "/AssistRow/Switch");
  EXPECT_TRUE(line());
  EXPECT_TRUE(record().assistMode);
  EXPECT_TRUE(game::AssistOptions::Load().tutorialLine);

  // An ordinary level with the tutorial's line on shows none while the record's is off.
  Restart(engine().config());
  StartLevel();
  Step();
  EXPECT_FALSE(line());
  EXPECT_FALSE(toggle("AssistRow").isOn);
}

// A level that sends the player back without its menu's say (a course that cannot be built goes
// straight to the world map) leaves the map at full speed all the same.
TEST_F(InGameMenuTest, ALevelLeftAnyOtherWayStillLeavesTheMapAtFullSpeed) {
  platform::Log::SetEcho(false);
  StartLevel(R"({"name": "Bad", "children": [{"name": "Ground", "components": [{"type": "BoxCollider", "sise": [1, 1, 1]}]}]})",
             0, [] { game::AssistOptions::SetGameSpeed(50); });
  for (int frame = 0; frame < 10 && engine().sceneBuildIndex() != 2; ++frame) Step();
  ASSERT_EQ(engine().sceneBuildIndex(), 2);
  EXPECT_EQ(timeScale(), 1.0);
}

TEST_F(InGameMenuTest, ScenesChangeOnlyFromAnOpenMenuThroughTheClosingTransition) {
  StartLevel();
  menu().ChangeScene(3);
  RunFor(1.5);
  EXPECT_GT(manager().runTimer, 1.4f) << "no menu was showing";
  Press("escape");
  menu().ChangeScene(3);
  EXPECT_EQ(timeScale(), 1.0);
  EXPECT_EQ(On<platform::Animator>("Transition").currentState(), "TransClose");
  RunFor(1.1);
  EXPECT_GT(manager().runTimer, 2.5f) << "still the same level until the transition has run";
  RunFor(0.2);
  EXPECT_LT(manager().runTimer, 0.2f);
  EXPECT_EQ(engine().sceneBuildIndex(), 3);
}

// A build without the world map: the world map button leads to the start scene, which opens the
// main menu as at start-up.
TEST_F(InGameMenuTest, LeavingForASceneNotInTheBuildGoesToTheStartScene) {
  platform::EngineConfig config = engine().config();
  config.assetsDir = testsupport::ShippedAssetsWith(temp, {{"2_WorldMap.json", std::nullopt}});
  Restart(config);
  ASSERT_TRUE(engine().ScenePath(2).empty());
  StartLevel();
  RunFor(0.7);
  Press("escape");
  RunFor(0.2);
  Tap(std::string(kCard) + "/WorldMap");
  const auto nextScene = [&] {
    const int from = engine().sceneBuildIndex();
    for (int frame = 0; frame < 120 && engine().sceneBuildIndex() == from; ++frame) Step();
    return engine().sceneBuildIndex();
  };
  EXPECT_EQ(nextScene(), 0);
  EXPECT_TRUE(Logged(platform::LogLevel::Warning, "Scene 2 is not in this build"));
  EXPECT_EQ(nextScene(), 1);
}

TEST_F(InGameMenuTest, NextSavesTheRunIntoTheStoreOnceAndMovesOn) {
  StartLevel(gametest::kFlatCourse, 0, [&] {
    record().totalCoins = 10;
    record().totalJumps = 100;
  });
  player().totalCoins = 7;
  player().numJumps = 5;
  player().numPowerUps = 2;
  player().numDeaths = 1;
  Finish();
  ASSERT_TRUE(button("Canvas/CompletedPanel/NextButton").interactable);
  EXPECT_FALSE(engine().System<platform::KeyValueStore>().HasKey("LevelsData")) << "the finish alone stores nothing";
  GiveTheNextSlotACourse();
  Tap("Canvas/CompletedPanel/NextButton");
  // A second press while the transition runs neither counts the run again nor skips a level.
  menu().SaveProgress();
  menu().NextLevel(3);
  EXPECT_EQ(record().currentLevel, 1);
  EXPECT_EQ(record().totalCoins, 17);
  WaitForNextScene();
  EXPECT_EQ(engine().sceneBuildIndex(), 3);
  EXPECT_EQ(record().currentLevel, 1);

  // A new start of the game reads it all back from the store.
  Restart(engine().config());
  engine().LoadSceneNow(0);
  EXPECT_EQ(record().totalCoins, 17);
  EXPECT_EQ(record().totalJumps, 105);
  EXPECT_EQ(record().totalCandies, 2);
  EXPECT_EQ(record().totalDeaths, 1);
  EXPECT_EQ(record().levelsData[1], 1);
  EXPECT_EQ(record().levelsDeaths[0], 1);
  EXPECT_LT(record().levelsTime[0], 5);
  EXPECT_FALSE(record().levelsSkulls[0]);
}

TEST_F(InGameMenuTest, TheEndScreensButtonsSaveAndLeave) {
  const struct {
    const char* button;
    bool finished;
    int scene;
    int level;
  } cases[] = {{"Canvas/TimeOutPanel/RetryButton", false, 3, 0},
               {"Canvas/CompletedPanel/RetryButton", true, 3, 0},
               {"Canvas/CompletedPanel/MapButton", true, 2, 1}};
  for (const auto& c : cases) {
    Restart(engine().config());
    StartLevel();
    RunFor(0.7);
    const int before = record().totalJumps;
    player().numJumps = 3;
    if (c.finished) {
      Finish();
    } else {
      manager().timer = 0.001f;
      RunFor(0.4);
    }
    Tap(c.button);
    WaitForNextScene();
    EXPECT_EQ(engine().sceneBuildIndex(), c.scene) << c.button;
    EXPECT_EQ(record().currentLevel, c.level) << c.button;
    EXPECT_EQ(engine().System<platform::KeyValueStore>().flushed().count("TotalJumps"), 1u) << c.button;
    EXPECT_EQ(record().totalJumps, before + 3) << c.button;
  }
}

TEST_F(InGameMenuTest, ReviveAsksOnlyAfterTheTimeRanOut) {
  StartLevel();
  RunFor(0.5);
  Press("escape");
  menu().Revive();
  EXPECT_FALSE(manager().playerRevived) << "the timer is still running";
  Press("escape");
  manager().timer = 0.001f;
  Step();
  ASSERT_TRUE(manager().timeOut);
  menu().Revive();
  EXPECT_TRUE(manager().playerRevived);
  EXPECT_FALSE(manager().timeOut);
  // The end screen has closed: the next pause opens the menu at once.
  EXPECT_FALSE(menu().menuOpened);
  Press("escape");
  EXPECT_TRUE(menu().menuOpened);
  EXPECT_EQ(timeScale(), 0.0);
}

class InGameMenuGamepadTest : public InGameMenuTest {
 protected:
  void StartWithPad(bool desktop) {
    input().desktopControls = desktop;
    StartLevel(gametest::kFlatCourse, 0, [&] { input().SimulateGamepadConnected(true); });
    ASSERT_TRUE(player().usingGamepad);
  }
  // A button press, or a trigger pulled and let go.
  void Pad(const std::string& control) {
    if (control.find("Trigger") != std::string::npos) {
      input().SimulateGamepadTrigger(control, 1.0f);
      Step(1);
      input().SimulateGamepadTrigger(control, 0.0f);
      Step(1);
    } else {
      input().SimulateGamepadPress(control);
      Step(2);
    }
  }
};

TEST_F(InGameMenuGamepadTest, PromptsShowWithAPadAndAPhoneHidesTheButtons) {
  for (const bool desktop : {false, true}) {
    Restart(engine().config());
    StartWithPad(desktop);
    EXPECT_TRUE(Object("Canvas/PausePanel/Card/Resume/Pad").activeSelf());
    EXPECT_EQ(button(std::string(kCard) + "/Resume").interactable, desktop);
    EXPECT_EQ(On<platform::Toggle>("Canvas/HUD/PauseToggle").interactable, desktop);
  }
  // A phone with a pad hides both sticks; the joystick switch then changes nothing.
  EXPECT_TRUE(input().desktopControls);
  Restart(engine().config());
  StartWithPad(false);
  EXPECT_FALSE(player().fixedJoy->gameObject().activeSelf());
  EXPECT_FALSE(player().dynamicJoy->gameObject().activeSelf());
  const std::string label = On<platform::Text>(std::string(kCard) + "/JoystickRow/Label").text;
  menu().ChangeJoystickType(true);
  EXPECT_FALSE(record().fixedJoy);
  EXPECT_EQ(On<platform::Text>(std::string(kCard) + "/JoystickRow/Label").text, label);

  // Without a pad the prompts hide; one plugged in on a desktop brings them and its actions.
  Restart(engine().config());
  input().desktopControls = true;
  StartLevel();
  EXPECT_FALSE(Object("Canvas/PausePanel/Card/Resume/Pad").activeSelf());
  input().SimulateGamepadConnected(true);
  Step();
  EXPECT_TRUE(Object("Canvas/PausePanel/Card/Resume/Pad").activeSelf());
  Pad("buttonNorth");
  EXPECT_TRUE(menu().menuOpened);
  input().SimulateGamepadConnected(false);
  Step();
  EXPECT_FALSE(Object("Canvas/PausePanel/Card/Resume/Pad").activeSelf());
}

TEST_F(InGameMenuGamepadTest, StartPausesAndLeftAndRightLeaveFromThePauseMenu) {
  const struct {
    const char* control;
    int scene;
  } cases[] = {{"leftShoulder", 3}, {"leftTrigger", 3}, {"rightShoulder", 2}, {"rightTrigger", 2}};
  for (const auto& c : cases) {
    Restart(engine().config());
    StartWithPad(false);
    RunFor(1.5);
    Pad(c.control);
    RunFor(1.5);
    EXPECT_GT(manager().runTimer, 2.9f) << c.control << " without a menu does nothing";
    Pad("buttonNorth");
    EXPECT_TRUE(menu().menuOpened);
    EXPECT_EQ(timeScale(), 0.0);
    Pad(c.control);
    WaitForNextScene();
    EXPECT_EQ(engine().sceneBuildIndex(), c.scene) << c.control;
    EXPECT_EQ(record().currentLevel, 0) << c.control;
    EXPECT_EQ(timeScale(), 1.0);
  }
}

// The pad's Start button is the pause key of a pad, as Escape is a keyboard's; the north button
// keeps its Start action.
TEST_F(InGameMenuGamepadTest, ThePadsStartButtonPausesAndResumesLikeEscape) {
  StartWithPad(true);
  RunFor(1.0);
  for (const char* control : {"start", "buttonNorth"}) {
    Pad(control);
    EXPECT_TRUE(menu().menuOpened) << control;
    EXPECT_EQ(timeScale(), 0.0) << control;
    Pad(control);
    EXPECT_FALSE(menu().menuOpened) << control;
    EXPECT_EQ(timeScale(), 1.0) << control;
  }
  Pad("start");
  Pad("buttonEast");
  EXPECT_FALSE(menu().menuOpened) << "east closes what Start opened";
  // The run over, the end screen stays whatever Start does.
  manager().timer = 0.001f;
  Step();
  ASSERT_TRUE(manager().timeOut);
  ASSERT_TRUE(menu().menuOpened);
  Pad("start");
  EXPECT_TRUE(menu().menuOpened) << "the time-out screen stays";
}

TEST_F(InGameMenuGamepadTest, AfterTheFinishTheFirstLeftOrRightTakesTheEndScreensMapping) {
  const struct {
    const char* control;
    bool nextOpen;
    int scene;
  } cases[] = {{"leftShoulder", true, 2}, {"rightShoulder", true, 3}, {"rightShoulder", false, 2}};
  for (const auto& c : cases) {
    Restart(engine().config());
    StartWithPad(false);
    GiveTheNextSlotACourse();
    Finish();
    if (!c.nextOpen) button("Canvas/CompletedPanel/NextButton").interactable = false;
    Pad(c.control);
    EXPECT_TRUE(menu().nextLevelGamePad);
    WaitForNextScene();
    EXPECT_EQ(engine().sceneBuildIndex(), c.scene) << c.control;
    // Left and an open Right go on to the next slot; a Right without one goes to the map as it is.
    EXPECT_EQ(record().currentLevel, c.nextOpen ? 1 : 0) << c.control;
    EXPECT_EQ(engine().System<platform::KeyValueStore>().flushed().count("LevelsData"), 1u) << "saved on the way";
  }
}

TEST_F(InGameMenuGamepadTest, WestRevivesOnlyOnTheTimeOutScreen) {
  StartWithPad(false);
  RunFor(0.5);
  Pad("buttonWest");
  EXPECT_FALSE(manager().playerRevived);
  manager().timer = 0.001f;
  Step();
  Pad("buttonWest");
  EXPECT_TRUE(manager().playerRevived);
  EXPECT_NEAR(manager().timer, 60.0f, 0.05f);
}

}  // namespace
