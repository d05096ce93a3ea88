// The level's panels by keyboard and controller, through the shipped level scene: the end
// screens, the pause menu and the tutorial's prompts take the focus on their first button with
// the ring round it, the keys and the pad move it and press what it is on, and the keys the level
// already uses (space and the south button to jump, Escape to pause) never act twice.
#include <gtest/gtest.h>

#include "menus/InGameMenu.h"
#include "menus/TutTrigger.h"
#include "platform/ads/HouseAds.h"
#include "platform/audio/AudioSource.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UINavigator.h"
#include "platform/ui/UIRect.h"
#include "run/LevelFixture.h"

namespace {

constexpr const char* kCompleted = "Canvas/CompletedPanel/";
constexpr const char* kTimeOut = "Canvas/TimeOutPanel/";
constexpr const char* kCard = "Canvas/PausePanel/Card/";

class PanelNavigationTest : public gametest::LevelTest {
 protected:
  platform::UINavigator& nav() { return On<platform::UINavigator>("Focus"); }
  game::InGameMenu& menu() { return On<game::InGameMenu>("Canvas"); }
  std::string Focused() {
    const platform::Component* f = nav().focused();
    return f ? f->gameObject().path() : "(none)";
  }
  bool RingShown() { return Object("Focus/Ring").activeInHierarchy(); }
  // The ring sits centred on the widget and round it.
  void ExpectRingOn(const std::string& path) {
    ASSERT_EQ(Focused(), path);
    ASSERT_TRUE(RingShown()) << path;
    const platform::Rect ring = On<platform::UIRect>("Focus/Ring").ScreenRect();
    const platform::Rect widget = On<platform::UIRect>(path).ScreenRect();
    EXPECT_NEAR(ring.center().x, widget.center().x, 1.0f) << path;
    EXPECT_NEAR(ring.center().y, widget.center().y, 1.0f) << path;
    EXPECT_GT(ring.size().x, widget.size().x) << path;
    EXPECT_GT(ring.size().y, widget.size().y) << path;
  }
  // A key, or a controller button (its name has no spaces and is not a key's).
  void Press(const std::string& control) {
    if (control.rfind("button", 0) == 0 || control.rfind("dpad/", 0) == 0) {
      input().SimulateGamepadPress(control);
    } else {
      input().SimulateKeyPress(control);
    }
    Step(2);
  }
  // The first level, with the same course listed as a second so that Next has a level to go to.
  void StartLevelWithANext() {
    StartLevel();
    auto& list = manager().levelList;
    list.resize(2);
    list[1] = list[0];
  }
  void ConnectPad() {
    input().SimulateGamepadConnected(true);
    Step();
  }
  // Past the opening fade, steering a little by key as a player does.
  void PlayByKeys() {
    RunFor(0.7);
    Press("d");
  }
  void Finish() {
    manager().FinishRun();
    RunFor(0.4);
  }
  void TimeOut() {
    manager().timer = 0.001f;
    RunFor(0.4);
    ASSERT_TRUE(manager().timeOut);
  }
  void WaitForNextScene() { RunFor(1.3); }
  platform::HouseAds& ads() { return engine().System<platform::HouseAds>(); }
};

TEST_F(PanelNavigationTest, FromAFinishEnterOrTheSouthButtonReachesNextRetryAndTheWorldMap) {
  const struct {
    std::vector<std::string> presses;  // after the panel opened; the last one confirms
    std::string pressed;
    int scene;
    int level;
  } cases[] = {
      {{"return"}, "NextButton", 3, 1},
      {{"down", "down", "return"}, "RetryButton", 3, 0},
      {{"down", "down", "right", "return"}, "MapButton", 2, 1},
      {{"buttonSouth"}, "NextButton", 3, 1},
      {{"dpad/down", "dpad/down", "buttonSouth"}, "RetryButton", 3, 0},
      {{"dpad/down", "dpad/down", "dpad/right", "buttonSouth"}, "MapButton", 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.presses.back() + " on " + c.pressed);
    Restart(engine().config());
    StartLevelWithANext();
    ConnectPad();
    PlayByKeys();
    const int jumps = record().totalJumps;
    Finish();
    // Opened while the keys were in use: the focus and the ring are on Next at once.
    ExpectRingOn(std::string(kCompleted) + "NextButton");
    for (const std::string& p : c.presses) Press(p);
    EXPECT_EQ(player().numJumps, 0) << "the south button pressed a button and spent no jump";
    WaitForNextScene();
    EXPECT_EQ(engine().sceneBuildIndex(), c.scene);
    EXPECT_EQ(record().currentLevel, c.level);
    if (c.scene == 3) {
      EXPECT_LT(manager().runTimer, 0.2f) << "the level scene again";
    }
    // Left through the end screen's button, which saves the run once.
    EXPECT_EQ(engine().System<platform::KeyValueStore>().flushed().count("TotalJumps"), 1u);
    EXPECT_EQ(record().totalJumps, jumps);
  }
}

TEST_F(PanelNavigationTest, AJumpMashedAsTheRunFinishesDoesNotPressNext) {
  StartLevelWithANext();
  ConnectPad();
  PlayByKeys();
  manager().FinishRun();
  // The jump button pressed as the end screen comes up, and again a moment later.
  for (int press = 0; press < 3; ++press) Press("buttonSouth");
  EXPECT_EQ(Focused(), std::string(kCompleted) + "NextButton");
  WaitForNextScene();
  EXPECT_EQ(engine().sceneBuildIndex(), 3);
  EXPECT_EQ(record().currentLevel, 0) << "still on the end screen of the first level";
  EXPECT_TRUE(Object("Canvas/CompletedPanel").activeInHierarchy());
  // Once the screen has been up a moment the same button goes on.
  Press("buttonSouth");
  WaitForNextScene();
  EXPECT_EQ(record().currentLevel, 1);
}

TEST_F(PanelNavigationTest, ThePauseMenuByKeysAndPadOnRealTime) {
  StartLevel();
  PlayByKeys();
  Press("escape");
  ASSERT_EQ(engine().time().timeScale, 0.0);
  RunFor(0.2);
  ExpectRingOn(std::string(kCard) + "Resume");
  // Down a column of switches and the game speed to the graphics slider, which the sideways keys
  // change.
  const struct {
    const char* key;
    const char* focus;
  } steps[] = {{"down", "Restart"},           {"right", "WorldMap"},         {"down", "MusicRow/Switch"},
               {"down", "SoundRow/Switch"},   {"down", "JoystickRow/Switch"}, {"down", "AssistRow/Switch"},
               {"down", "GameSpeedRow/Slider"}, {"down", "GraphicsRow/Slider"}, {"down", "GraphicsRow/Slider"}};
  for (const auto& s : steps) {
    Press(s.key);
    ExpectRingOn(std::string(kCard) + s.focus);
  }
  Press("right");
  EXPECT_EQ(record().graphicLevel, 2);
  for (int up = 0; up < 5; ++up) Press("up");
  ExpectRingOn(std::string(kCard) + "MusicRow/Switch");
  Press("return");
  EXPECT_FLOAT_EQ(On<platform::AudioSource>("Music").volume, 0.0f);
  // A held key repeats on real time, the game's time standing still.
  input().SimulateKey("up", true);
  RunFor(0.45);
  input().SimulateKey("up", false);
  Step();
  EXPECT_EQ(Focused(), std::string(kCard) + "Resume");
  EXPECT_EQ(engine().time().timeScale, 0.0);
  // Enter on Resume and Escape each close the menu once.
  Press("return");
  EXPECT_FALSE(menu().menuOpened);
  EXPECT_EQ(engine().time().timeScale, 1.0);
  RunFor(0.3);
  EXPECT_FALSE(RingShown());
  Press("escape");
  RunFor(0.2);
  Press("escape");
  EXPECT_FALSE(menu().menuOpened);
  EXPECT_EQ(engine().time().timeScale, 1.0);

  // A pad: north opens, east closes, the d-pad and south choose.
  ConnectPad();
  Press("buttonNorth");
  RunFor(0.2);
  ExpectRingOn(std::string(kCard) + "Resume");
  Press("buttonEast");
  EXPECT_FALSE(menu().menuOpened);
  EXPECT_EQ(engine().time().timeScale, 1.0);
  RunFor(0.3);
  Press("buttonNorth");
  RunFor(0.2);
  Press("dpad/down");
  Press("dpad/right");
  ExpectRingOn(std::string(kCard) + "WorldMap");
  Press("buttonSouth");
  WaitForNextScene();
  EXPECT_EQ(engine().sceneBuildIndex(), 2);
}

TEST_F(PanelNavigationTest, TheTimeOutScreenOffersReviveThenRetryAndTheWorldMap) {
  StartLevel();
  RunFor(0.7);
  TimeOut();
  // Nothing was pressed yet: the focus waits unseen on Revive, and Enter presses it at once.
  EXPECT_EQ(Focused(), std::string(kTimeOut) + "ReviveButton");
  EXPECT_FALSE(RingShown());
  Press("return");
  ASSERT_TRUE(ads().isShowing());
  // The advert lies over the screen: the focus is on its Skip, the ring drawn over the advert.
  ExpectRingOn("HouseAd/Card/Skip");
  EXPECT_EQ(On<platform::Canvas>("Focus").sortingOrder, On<platform::Canvas>("HouseAd").sortingOrder + 1);
  ads().SetOutcome(platform::ShowResult::Finished);
  RunFor(0.4);
  ASSERT_TRUE(manager().playerRevived);
  EXPECT_EQ(Focused(), "(none)");
  EXPECT_FALSE(RingShown());
  // The second time-out has no revive left: Retry has the focus, World map is beside it.
  RunFor(0.5);
  TimeOut();
  ExpectRingOn(std::string(kTimeOut) + "RetryButton");
  ConnectPad();
  Press("dpad/right");
  ExpectRingOn(std::string(kTimeOut) + "MapButton");
  Press("buttonSouth");
  WaitForNextScene();
  EXPECT_EQ(engine().sceneBuildIndex(), 2);
  EXPECT_EQ(record().currentLevel, 0);
}

// The run times out while the pause menu is still closing: the end screen comes up alone.
TEST_F(PanelNavigationTest, ATimeOutAsThePauseMenuClosesLeavesNoPauseMenuOverTheEndScreen) {
  StartLevel();
  RunFor(0.7);
  Press("escape");
  RunFor(0.3);
  Press("escape");
  TimeOut();
  EXPECT_FALSE(Object("Canvas/PausePanel").activeInHierarchy());
  EXPECT_EQ(Focused(), std::string(kTimeOut) + "ReviveButton");
}

TEST_F(PanelNavigationTest, TheTutorialsPromptsStepOncePerPressAndTakeNoJump) {
  StartLevel(ShippedCourse("Tutorial"));
  ConnectPad();
  RunFor(0.7);
  const game::TutTrigger& prompts = On<game::TutTrigger>("Tutorial/Prompts");
  EXPECT_EQ(Focused(), "Tutorial/Prompts/Panel/Continue");
  const struct {
    const char* press;
    int index;
  } presses[] = {{"return", 1}, {"buttonSouth", 2}, {"space", 2}, {"keypad enter", 3}, {"return", 4},
                 {"buttonSouth", 5}, {"return", 6}};
  for (const auto& p : presses) {
    Press(p.press);
    EXPECT_EQ(prompts.mssgIndex, p.index) << p.press;
    ExpectRingOn("Tutorial/Prompts/Panel/Continue");
  }
  EXPECT_EQ(player().numJumps, 0) << "space and the south button jumped while the prompts showed";
  // The panel has gone: no focus, no ring, and both jump again.
  RunFor(0.4);
  EXPECT_EQ(Focused(), "(none)");
  EXPECT_FALSE(RingShown());
  Press("space");
  Press("buttonSouth");
  EXPECT_EQ(player().numJumps, 2);
  EXPECT_EQ(prompts.mssgIndex, 6);
}

TEST_F(PanelNavigationTest, InPlayTheKeysReachNoButtonAndShowNoRing) {
  StartLevel();
  ConnectPad();
  RunFor(0.7);
  for (const char* p : {"right", "up", "return", "dpad/down", "dpad/right", "buttonEast"}) {
    Press(p);
    EXPECT_EQ(Focused(), "(none)") << p;
    EXPECT_FALSE(RingShown()) << p;
  }
  Press("space");
  Press("buttonSouth");
  EXPECT_EQ(player().numJumps, 2);
  EXPECT_FALSE(menu().menuOpened);
  EXPECT_FALSE(On<platform::Toggle>("Canvas/HUD/PauseToggle").isOn);
}

TEST_F(PanelNavigationTest, TheRingFramesTheFocusSidewaysAndUpright) {
  for (const glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(720, 1280), glm::ivec2(1024, 768)}) {
    SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y));
    Restart(engine().config());
    engine().SetScreenSize(screen.x, screen.y);
    StartLevel();
    PlayByKeys();
    Finish();
    ExpectRingOn(std::string(kCompleted) + "NextButton");
    Press("down");
    ExpectRingOn(std::string(kCompleted) + "DoubleCoinsButton");
    const platform::Rect ring = On<platform::UIRect>("Focus/Ring").ScreenRect();
    EXPECT_GE(ring.min.x, 0.0f);
    EXPECT_GE(ring.min.y, 0.0f);
    EXPECT_LE(ring.max.x, static_cast<float>(screen.x));
    EXPECT_LE(ring.max.y, static_cast<float>(screen.y));
    // The ring keeps within the gap to the buttons above and below.
    EXPECT_LE(ring.max.y, On<platform::UIRect>(std::string(kCompleted) + "NextButton").ScreenRect().min.y + 1.0f);
    EXPECT_GE(ring.min.y, On<platform::UIRect>(std::string(kCompleted) + "RetryButton").ScreenRect().max.y - 1.0f);
  }
}

}  // namespace
