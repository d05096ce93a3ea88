// Menus driven by the keyboard and a controller: the focus moves between the widgets a tap could
// reach, presses them, changes sliders, goes back, and shows a ring only while keys are in use.
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UINavigator.h"
#include "platform/ui/UIRect.h"
#include "support/EngineFixture.h"

namespace {

using platform::InputSystem;

class NavigatorTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    engine().SetScreenSize(1920, 1080);
    LoadSceneFile(TC_TEST_DIR "/navigation.json");
    probe = engine().Find("Probe")->GetComponent<uitest::Probe>();
    nav = engine().Find("Canvas")->GetComponent<platform::UINavigator>();
    Step();
  }
  InputSystem& input() { return engine().System<InputSystem>(); }
  void Key(const std::string& name) {
    input().SimulateKeyPress(name);
    Step(2);
  }
  void Pad(const char* button) {
    input().SimulateGamepadPress(button);
    Step(2);
  }
  std::string Focused() const { return nav->focused() ? nav->focused()->gameObject().name : "(none)"; }
  platform::GameObject& Ring() { return *engine().FindByPath("Overlay/Ring"); }

  uitest::Probe* probe = nullptr;
  platform::UINavigator* nav = nullptr;
};

TEST_F(NavigatorTest, TheFirstKeyShowsTheFocusAndLaterOnesMoveItToTheNearestWidgetThatWay) {
  EXPECT_FALSE(Ring().activeSelf());
  // The first press only shows where the focus is: the top left widget.
  Key("down");
  EXPECT_EQ(Focused(), "Play");
  EXPECT_TRUE(Ring().activeSelf());
  // The ring frames the button with its padding (1 canvas unit per pixel at 1920x1080).
  const auto* ring = Ring().GetComponent<platform::UIRect>();
  EXPECT_NEAR(ring->anchoredPosition.x, 960.0f - 300.0f, 0.01f);
  EXPECT_NEAR(ring->anchoredPosition.y, 540.0f + 300.0f, 0.01f);
  EXPECT_NEAR(ring->sizeDelta.x, 220.0f, 0.01f);
  // The unusable button between Play and Shop is passed over.
  const struct {
    const char* key;
    const char* focus;
  } steps[] = {{"right", "Shop"}, {"down", "Sound"}, {"left", "Music"}, {"down", "Quit"},
               {"down", "Quit"},  {"up", "Music"},   {"w", "Play"},     {"d", "Shop"}};
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(Focused(), s.focus) << "after " << s.key;
  }
  // The mouse or a finger hides the ring; the focus is kept for the next key.
  input().SimulateTap({10, 10});
  Step(2);
  EXPECT_FALSE(Ring().activeSelf());
  EXPECT_EQ(Focused(), "Shop");
}

TEST_F(NavigatorTest, ConfirmPressesButtonsAndTogglesAndSidewaysChangesASlider) {
  Key("down");
  Key("return");
  EXPECT_EQ(probe->values, std::vector<float>{1.0f});
  Key("down");  // Music
  ASSERT_EQ(Focused(), "Music");
  Key("right");
  Key("right");
  Key("left");
  const std::vector<float> expected = {1.0f, 0.6f, 0.7f, 0.6f};
  ASSERT_EQ(probe->values.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(probe->values[i], expected[i], 1e-5f) << i;
  EXPECT_EQ(Focused(), "Music");
  Key("up");
  Key("right");  // Shop
  Key("down");   // Sound
  Key("space");
  EXPECT_EQ(probe->flags, std::vector<bool>{false});
}

TEST_F(NavigatorTest, AnOpenWindowKeepsTheFocusBackClosesItAndTheFocusReturns) {
  Key("down");
  engine().Find("Canvas")->transform().Find("Window")->gameObject().SetActive(true);
  Step();
  // The buttons under the window cannot be reached, so the focus moves into it.
  EXPECT_EQ(Focused(), "Yes");
  Key("up");
  Key("left");
  EXPECT_EQ(Focused(), "Yes");
  Key("right");
  EXPECT_EQ(Focused(), "Close");
  // Back presses the window's close button, the first cancel button that can be reached.
  Key("escape");
  EXPECT_FALSE(engine().FindByPath("Canvas/Window")->activeSelf());
  EXPECT_TRUE(probe->values.empty());
  // The focus is back where it was before the window covered it.
  EXPECT_EQ(Focused(), "Play");
  // With the window gone, back reaches the next one in the list.
  Key("backspace");
  EXPECT_EQ(probe->values, std::vector<float>{9.0f});
}

TEST_F(NavigatorTest, AControllerNavigatesWithTheDpadAndTheStickAndAHeldDirectionRepeats) {
  input().SimulateGamepadConnected(true);
  Step();
  Pad("dpad/down");
  EXPECT_EQ(Focused(), "Play");
  Pad("dpad/right");
  EXPECT_EQ(Focused(), "Shop");
  Pad("buttonSouth");
  EXPECT_EQ(probe->values, std::vector<float>{2.0f});
  // The stick past half way moves once, then repeats after 0.4 s and every 0.12 s after that.
  input().SimulateGamepadStick("leftStick", {-0.3f, -0.9f});
  Step(2);
  EXPECT_EQ(Focused(), "Sound");
  input().SimulateGamepadStick("leftStick", {0.0f, 0.0f});
  Step();
  input().SimulateGamepadStick("leftStick", {-0.9f, 0.0f});
  Step(2);
  ASSERT_EQ(Focused(), "Music");
  probe->values.clear();
  RunFor(0.4 + 0.12 * 2 + 0.01);
  EXPECT_EQ(probe->values.size(), 3u);
  Pad("buttonEast");
  EXPECT_EQ(probe->values.back(), 9.0f);
}

// A level's kind of screen: a HUD whose buttons are left to the pointer, a panel that opens over
// the play, an advert over the panel; space is the game's own key there.
class NavigatorPanelsTest : public NavigatorTest {
 protected:
  void SetUp() override { Load(); }
  void Load() {
    engine().SetScreenSize(1920, 1080);
    LoadSceneFile(TC_TEST_DIR "/navigation_panels.json");
    probe = engine().Find("Probe")->GetComponent<uitest::Probe>();
    nav = engine().Find("Focus")->GetComponent<platform::UINavigator>();
    Step();
  }
  void Show(const std::string& path, bool on) {
    engine().FindByPath(path)->SetActive(on);
    Step();
  }
  platform::GameObject& Ring() { return *engine().FindByPath("Focus/Ring"); }
  int RingOrder() { return engine().Find("Focus")->GetComponent<platform::Canvas>()->sortingOrder; }
};

TEST_F(NavigatorPanelsTest, OnlyAPanelTakesTheFocusSoThePlayHasNoRing) {
  // Keys in play reach none of the HUD's buttons.
  for (const char* key : {"down", "right", "return", "up"}) Key(key);
  EXPECT_EQ(Focused(), "(none)");
  EXPECT_FALSE(Ring().activeSelf());
  EXPECT_TRUE(probe->values.empty());
  EXPECT_TRUE(probe->flags.empty());
  // A panel opening while the keys are in use has the focus and the ring on its first button.
  Show("Canvas/Panel", true);
  EXPECT_EQ(Focused(), "Next");
  EXPECT_TRUE(Ring().activeSelf());
  Key("down");
  EXPECT_EQ(Focused(), "Retry");
  Key("right");
  EXPECT_EQ(Focused(), "Retry") << "the HUD's pause switch to the right is not reached";
  Key("return");
  EXPECT_EQ(probe->values, std::vector<float>{2.0f});
  // Gone with the panel; the next one starts on its first button again.
  Show("Canvas/Panel", false);
  EXPECT_EQ(Focused(), "(none)");
  EXPECT_FALSE(Ring().activeSelf());
  Show("Canvas/Panel", true);
  EXPECT_EQ(Focused(), "Next");
}

TEST_F(NavigatorPanelsTest, TheFirstConfirmOnAnOpenPanelPressesItsButtonOnlyByTheConfirmKeys) {
  const struct {
    const char* press;
    bool atOnce;
    std::vector<float> pressed;
    bool ring;
  } cases[] = {{"return", true, {1.0f}, true},     {"buttonSouth", true, {1.0f}, true},
               {"space", true, {}, false},         {"keypad enter", true, {}, false},
               {"return", false, {}, true},        {"buttonSouth", false, {}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.press) + (c.atOnce ? " at once" : " after the ring"));
    Restart(engine().config());
    Load();
    nav->confirmAtOnce = c.atOnce;
    Show("Canvas/Panel", true);
    ASSERT_EQ(Focused(), "Next");
    EXPECT_FALSE(Ring().activeSelf());
    if (std::string(c.press) == "buttonSouth") {
      input().SimulateGamepadConnected(true);
      Step();
      Pad(c.press);
    } else {
      Key(c.press);
    }
    EXPECT_EQ(probe->values, c.pressed);
    EXPECT_EQ(Ring().activeSelf(), c.ring);
  }
}

TEST_F(NavigatorPanelsTest, AConfirmAsAPanelComesUpIsHeldOffForTheHoldOnly) {
  // Frames of 1/60 s between the panel coming up and the south button going down; the hold of
  // 0.3 s ends between 16 and 18.
  const struct {
    int framesBefore;
    std::vector<float> pressed;
  } cases[] = {{0, {}}, {16, {}}, {18, {1.0f}}, {40, {1.0f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framesBefore << " frames after the panel");
    Restart(engine().config());
    Load();
    nav->confirmHold = 0.3f;
    input().SimulateGamepadConnected(true);
    Step();
    Show("Canvas/Panel", true);
    Step(c.framesBefore);
    Pad("buttonSouth");
    EXPECT_EQ(probe->values, c.pressed);
  }
  // Moving the focus within the panel starts no new hold.
  Key("down");
  Key("return");
  EXPECT_EQ(probe->values, (std::vector<float>{1.0f, 2.0f}));
}

TEST_F(NavigatorPanelsTest, TheRingDrawsJustOverTheCanvasOfWhatItFrames) {
  Key("down");
  Show("Canvas/Panel", true);
  EXPECT_EQ(RingOrder(), 2);
  // An advert over the panel takes the focus; the ring goes over it, and back once it closes.
  Show("Advert", true);
  EXPECT_EQ(Focused(), "Skip");
  EXPECT_EQ(RingOrder(), 8);
  Key("return");
  Step();
  EXPECT_EQ(Focused(), "Next");
  EXPECT_EQ(RingOrder(), 2);
  EXPECT_TRUE(probe->values.empty());
}

}  // namespace
