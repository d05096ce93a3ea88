// Buttons, toggles, sliders and joysticks on a screen canvas, pressed through the same pointer
// and keyboard paths a player (or a script) uses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Probe.h"
#include "platform/core/Engine.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Button.h"
#include "platform/ui/DynamicJoystick.h"
#include "platform/ui/FixedJoystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "support/EngineFixture.h"

namespace {

using platform::InputSystem;
using uitest::Probe;

class WidgetTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    LoadSceneFile(TC_TEST_DIR "/widgets.json");
    probe = engine().Find("Probe")->GetComponent<Probe>();
    Step(1);
  }
  InputSystem& input() { return engine().System<InputSystem>(); }
  platform::UIRect& RectOf(const char* path) { return *engine().FindByPath(path)->GetComponent<platform::UIRect>(); }
  glm::vec2 Centre(const char* path) { return RectOf(path).ScreenRect().center(); }
  std::string Command(const std::string& name, const nlohmann::json& body) {
    return platform::RunnerExtensions::Commands().at(name)(engine(), body);
  }
  void Tap(glm::vec2 p) {
    ASSERT_EQ(Command("tap", {p.x, p.y}), "");
    Step(2);
  }
  template <class T>
  T& Widget(const char* path) {
    return *engine().FindByPath(path)->GetComponent<T>();
  }

  Probe* probe = nullptr;
};

TEST_F(WidgetTest, ATapCallsTheBoundOperationOfAUsableButtonOnly) {
  struct Case {
    const char* path;
    int clicks;
  };
  // Unusable, inside a group that turns interaction off, or under another element: no call.
  // A press on a child element reaches the button it belongs to.
  for (const Case& c : {Case{"Canvas/Play", 1}, Case{"Canvas/Locked", 0}, Case{"Canvas/Faded/Inner", 0},
                        Case{"Canvas/Hidden", 0}, Case{"Canvas/Cover/Lid", 1}}) {
    probe->clicks = 0;
    Tap(Centre(c.path));
    EXPECT_EQ(probe->clicks, c.clicks) << c.path;
  }
  // Usable again: the next tap counts.
  probe->clicks = 0;
  Widget<platform::Button>("Canvas/Locked").interactable = true;
  Tap(Centre("Canvas/Locked"));
  EXPECT_EQ(probe->clicks, 1);
}

TEST_F(WidgetTest, AClickNeedsThePressAndTheReleaseOnTheButton) {
  const glm::vec2 play = Centre("Canvas/Play");
  ASSERT_EQ(Command("drag", {{play.x, play.y}, {play.x + 400, play.y}, 0.1}), "");
  Step(12);
  EXPECT_EQ(probe->clicks, 0);
  ASSERT_EQ(Command("drag", {{play.x, play.y}, {play.x + 20, play.y}, 0.1}), "");
  Step(12);
  EXPECT_EQ(probe->clicks, 1);
  // Pressed elsewhere and released on the button: not a click either.
  ASSERT_EQ(Command("drag", {{play.x + 400, play.y}, {play.x, play.y}, 0.1}), "");
  Step(12);
  EXPECT_EQ(probe->clicks, 1);
}

TEST_F(WidgetTest, ASliderDragCallsItsOperationWithEachNewValue) {
  auto& slider = Widget<platform::Slider>("Canvas/Volume");
  EXPECT_FLOAT_EQ(slider.value, 5.0f);
  const platform::Rect track = RectOf("Canvas/Volume/Slide Area").ScreenRect();
  const float y = track.center().y;
  // From 20 % to the far right: whole numbers only, each change once.
  ASSERT_EQ(Command("drag", {{track.min.x + 0.2f * track.size().x, y}, {track.max.x + 50, y}, 0.2}), "");
  Step(20);
  ASSERT_FALSE(probe->values.empty());
  EXPECT_EQ(probe->values.front(), 2.0f);
  EXPECT_EQ(probe->values.back(), 10.0f);
  for (std::size_t i = 0; i < probe->values.size(); ++i) {
    EXPECT_EQ(probe->values[i], std::round(probe->values[i]));
    if (i > 0) {
      EXPECT_GT(probe->values[i], probe->values[i - 1]);
    }
  }
  EXPECT_FLOAT_EQ(slider.value, 10.0f);
  EXPECT_FLOAT_EQ(RectOf("Canvas/Volume/Fill Area/Fill").anchorMax.x, 1.0f);
  EXPECT_FLOAT_EQ(RectOf("Canvas/Volume/Slide Area/Handle").anchorMin.x, 1.0f);
  // Set from code: clamped, and only a change notifies.
  probe->values.clear();
  slider.SetValue(42.0f);
  slider.SetValue(3.4f);
  slider.SetValueWithoutNotify(6.0f);
  EXPECT_EQ(probe->values, (std::vector<float>{3.0f}));
  EXPECT_FLOAT_EQ(slider.value, 6.0f);
}

TEST_F(WidgetTest, AToggleFlipsAndPassesItsValueOrItsOwnArgument) {
  auto& toggle = Widget<platform::Toggle>("Canvas/Sound");
  platform::GameObject* check = engine().FindByPath("Canvas/Sound/Check");
  Tap(Centre("Canvas/Sound"));
  EXPECT_FALSE(toggle.isOn);
  EXPECT_FALSE(check->activeSelf());
  EXPECT_EQ(probe->flags, std::vector<bool>{false});
  EXPECT_EQ(probe->values, std::vector<float>{7.5f});
  Tap(Centre("Canvas/Sound"));
  EXPECT_TRUE(toggle.isOn);
  EXPECT_TRUE(check->activeSelf());
  toggle.SetIsOnWithoutNotify(false);
  toggle.interactable = false;
  Tap(Centre("Canvas/Sound"));
  EXPECT_FALSE(toggle.isOn);
  EXPECT_EQ(probe->flags, (std::vector<bool>{false, true}));
  // Game code setting the field directly: the check mark follows, nothing is called.
  toggle.isOn = true;
  Step(1);
  EXPECT_TRUE(check->activeSelf());
  EXPECT_EQ(probe->flags, (std::vector<bool>{false, true}));
}

TEST_F(WidgetTest, JoystickDeadZoneAndSnapping) {
  auto& joy = Widget<platform::FixedJoystick>("Canvas/Fixed");
  struct Case {
    glm::vec2 raw;
    bool snap;
    platform::Joystick::AxisOptions axes;
    glm::vec2 expected;
  };
  using A = platform::Joystick::AxisOptions;
  const Case cases[] = {
      {{0.1f, 0.1f}, false, A::Both, {0, 0}},           // inside the dead zone of 0.2
      {{0.3f, 0.0f}, false, A::Both, {0.3f, 0}},
      {{3.0f, 4.0f}, false, A::Both, {0.6f, 0.8f}},     // at most one radius long
      {{0.5f, 0.1f}, true, A::Both, {1, 0}},            // within 22.5 degrees of horizontal
      {{0.5f, 0.5f}, true, A::Both, {1, 1}},            // diagonal
      {{-0.1f, -0.6f}, true, A::Both, {0, -1}},         // near vertical
      {{0.5f, 0.5f}, false, A::Horizontal, {0.5f, 0}},
      {{0.05f, 0.5f}, true, A::Vertical, {0, 1}},
  };
  for (const Case& c : cases) {
    joy.snapX = joy.snapY = c.snap;
    joy.axisOptions = c.axes;
    joy.SetScriptedInput(c.raw);
    EXPECT_NEAR(joy.Horizontal(), c.expected.x, 1e-5f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(joy.Vertical(), c.expected.y, 1e-5f) << c.raw.x << "," << c.raw.y;
  }
}

TEST_F(WidgetTest, AFingerOnTheFixedJoystickSteersAndMovesTheHandle) {
  auto& joy = Widget<platform::FixedJoystick>("Canvas/Fixed");
  const platform::Rect bg = RectOf("Canvas/Fixed/Background").ScreenRect();
  const glm::vec2 c = bg.center();
  const float r = bg.size().x / 2;
  input().SimulatePointerDown(c);
  input().SimulatePointerMove(c + glm::vec2(0.5f * r, 0));
  Step(2);
  EXPECT_NEAR(joy.Horizontal(), 0.5f, 1e-3f);
  EXPECT_NEAR(joy.Vertical(), 0.0f, 1e-3f);
  // The handle sits half a radius out, in the background's own units.
  EXPECT_NEAR(RectOf("Canvas/Fixed/Background/Handle").anchoredPosition.x, 75.0f, 0.1f);
  input().SimulatePointerMove(c + glm::vec2(0, -3 * r));
  Step(1);
  EXPECT_NEAR(joy.Vertical(), -1.0f, 1e-3f);
  input().SimulatePointerUp(c);
  Step(1);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  EXPECT_EQ(RectOf("Canvas/Fixed/Background/Handle").anchoredPosition, glm::vec2(0.0f));
}

TEST_F(WidgetTest, TheDynamicJoystickAppearsWhereTheTouchBegins) {
  engine().Find("Canvas")->transform().Find("Fixed")->gameObject().SetActive(false);
  engine().FindByPath("Canvas/Dynamic")->SetActive(true);
  Step(1);
  auto& joy = Widget<platform::DynamicJoystick>("Canvas/Dynamic");
  platform::GameObject* bg = engine().FindByPath("Canvas/Dynamic/Background");
  EXPECT_FALSE(bg->activeSelf());
  EXPECT_EQ(platform::Joystick::InUse(engine()), &joy);

  const glm::vec2 touch(1000, 200);
  input().SimulatePointerDown(touch);
  Step(1);
  EXPECT_TRUE(bg->activeSelf());
  EXPECT_NEAR(RectOf("Canvas/Dynamic/Background").ScreenRect().center().x, touch.x, 0.01f);
  EXPECT_NEAR(RectOf("Canvas/Dynamic/Background").ScreenRect().center().y, touch.y, 0.01f);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  // Pulled two radii up: the stick follows so the finger stays one radius (the threshold) away.
  const float r = RectOf("Canvas/Dynamic/Background").ScreenRect().size().x / 2;
  input().SimulatePointerMove(touch + glm::vec2(0, 2 * r));
  Step(1);
  EXPECT_NEAR(joy.Vertical(), 1.0f, 1e-3f);
  EXPECT_NEAR(RectOf("Canvas/Dynamic/Background").ScreenRect().center().y, touch.y + r, 0.01f);
  input().SimulatePointerUp(touch);
  Step(1);
  EXPECT_FALSE(bg->activeSelf());
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  // A press outside the touch zone does nothing.
  input().SimulateTap({100, 600});
  Step(2);
  EXPECT_FALSE(bg->activeSelf());
  // The stick command shows it where it was while it steers, as keys do.
  ASSERT_EQ(Command("stick", {0, 0.5}), "");
  EXPECT_TRUE(bg->activeSelf());
  EXPECT_FLOAT_EQ(joy.Vertical(), 0.5f);
  ASSERT_EQ(Command("stick", {0, 0}), "");
  EXPECT_FALSE(bg->activeSelf());
  input().SimulateKey("a", true);
  Step(1);
  EXPECT_TRUE(bg->activeSelf());
  input().SimulateKey("a", false);
  Step(1);
  EXPECT_FALSE(bg->activeSelf());
}

// Keys ramp the stick: a nudge of an eighth at once, the travel out to the rim in 0.6 s, back
// in 0.05 s.
TEST(JoystickKeysTest, TheTravelRampsOutSlowlyAndBackQuickly) {
  using platform::Joystick;
  const struct {
    glm::vec2 travel, target;
    float dt;
    glm::vec2 after;
  } cases[] = {
      {{0, 0}, {1, 0}, 0.3f, {0.5f, 0}},
      {{0, 0}, {1, 0}, 0.59f, {0.98333f, 0}},  // a frame short of the rim
      {{0, 0}, {1, 0}, 0.6f, {1, 0}},
      {{1, 0}, {1, 0}, 0.1f, {1, 0}},  // at the rim already: stays
      {{0, 0}, {0, -1}, 0.15f, {0, -0.25f}},
      // The diagonal's travel grows as long as one axis's and reaches the rim as soon.
      {{0, 0}, {0.7071f, 0.7071f}, 0.3f, {0.35355f, 0.35355f}},
      {{0, 0}, {0.7071f, 0.7071f}, 0.6f, {0.7071f, 0.7071f}},
      {{1, 0}, {0, 0}, 0.025f, {0.5f, 0}},
      {{1, 0}, {0, 0}, 0.05f, {0, 0}},
      {{1, 0}, {-1, 0}, 0.05f, {0, 0}},           // reversing: back to the centre at the fast rate
      {{0.25f, 0}, {-1, 0}, 0.025f, {-0.25f, 0}},  // and within one step across it at that rate too
      {{0, 1}, {0.7071f, 0.7071f}, 0.03f, {0.03536f, 0.7071f}},  // a second key joins a held one
  };
  for (const auto& c : cases) {
    const glm::vec2 got = Joystick::RampKeys(c.travel, c.target, c.dt);
    EXPECT_NEAR(got.x, c.after.x, 1e-4f) << c.travel.x << "," << c.travel.y << " dt " << c.dt;
    EXPECT_NEAR(got.y, c.after.y, 1e-4f) << c.travel.x << "," << c.travel.y << " dt " << c.dt;
  }
  const struct {
    glm::vec2 travel, deflection;
  } deflections[] = {
      {{0, 0}, {0, 0}},
      {{0.001f, 0}, {0.125875f, 0}},  // the first instant of a press: the nudge
      {{0.5f, 0}, {0.5625f, 0}},
      {{0, -0.5f}, {0, -0.5625f}},
      {{1, 0}, {1, 0}},
      {{0.35355f, 0.35355f}, {0.39775f, 0.39775f}},  // half way along the diagonal: 0.5625 long
      {{0.7071f, 0.7071f}, {0.7071f, 0.7071f}},
      {{1, 1}, {0.7071f, 0.7071f}},  // past the rim: no longer than the rim
  };
  for (const auto& d : deflections) {
    const glm::vec2 got = Joystick::KeyDeflection(d.travel);
    EXPECT_NEAR(got.x, d.deflection.x, 1e-4f) << d.travel.x << "," << d.travel.y;
    EXPECT_NEAR(got.y, d.deflection.y, 1e-4f) << d.travel.x << "," << d.travel.y;
  }
}

TEST_F(WidgetTest, KeysAndTheStickCommandDriveTheJoystickInUse) {
  auto& joy = Widget<platform::FixedJoystick>("Canvas/Fixed");
  input().SimulateKey("d", true);
  input().SimulateKey("up", true);
  // The first frame's nudge lies inside this stick's dead zone (0.2); four frames in it is past
  // it, along the diagonal; after 0.3 s half way; after 0.6 s the rim, as long as a straight push.
  Step(1);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  Step(3);
  EXPECT_NEAR(joy.Horizontal(), 0.15713f, 1e-4f);
  EXPECT_NEAR(joy.Vertical(), 0.15713f, 1e-4f);
  Step(14);
  EXPECT_NEAR(glm::length(joy.Direction()), 0.5625f, 1e-4f);
  Step(18);
  EXPECT_NEAR(joy.Horizontal(), 0.7071f, 1e-3f);
  EXPECT_NEAR(joy.Vertical(), 0.7071f, 1e-3f);
  input().SimulateKey("d", false);
  input().SimulateKey("up", false);
  Step(1);
  EXPECT_NEAR(glm::length(joy.Direction()), 0.58752f, 1e-4f) << "let go, it falls back within three frames";
  Step(2);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  EXPECT_EQ(Command("stick", {-1, 0}), "");
  EXPECT_FLOAT_EQ(joy.Horizontal(), -1.0f);
  Step(5);
  EXPECT_FLOAT_EQ(joy.Horizontal(), -1.0f);
  // A key press overrides the script while held, then the script's value is back.
  input().SimulateKey("s", true);
  Step(36);
  EXPECT_FLOAT_EQ(joy.Vertical(), -1.0f);
  input().SimulateKey("s", false);
  Step(4);
  EXPECT_FLOAT_EQ(joy.Horizontal(), -1.0f);
  EXPECT_EQ(Command("stick", {0, 0}), "");
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  engine().FindByPath("Canvas/Fixed")->SetActive(false);
  EXPECT_NE(Command("stick", {1, 0}), "");
}

TEST_F(WidgetTest, AControllerStickSteersTheJoystickOnlyWhileNoActionMapReadsItTheDpadAlways) {
  auto& joy = Widget<platform::FixedJoystick>("Canvas/Fixed");
  ASSERT_EQ(Command("gamepad", {{"connected", true}, {"leftStick", {0, 1}}}), "");
  Step(1);
  EXPECT_FLOAT_EQ(joy.Vertical(), 1.0f);
  auto actions = platform::InputActionAsset::FromJson(
      R"({"maps": [{"name": "M", "actions": [{"name": "Move", "type": "PassThrough"}],
                    "bindings": [{"path": "<Gamepad>/leftStick", "action": "Move"}]}]})");
  actions->Enable();
  Step(1);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  // The keyboard still steers it, and so does the d-pad, through the same ramp.
  input().SimulateKey("left", true);
  Step(36);
  EXPECT_FLOAT_EQ(joy.Horizontal(), -1.0f);
  input().SimulateKey("left", false);
  Step(3);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  input().SimulateGamepadButton("dpad/down", true);
  Step(18);
  EXPECT_NEAR(joy.Vertical(), -0.5625f, 1e-4f);
  Step(18);
  EXPECT_FLOAT_EQ(joy.Vertical(), -1.0f);
  input().SimulateGamepadButton("dpad/down", false);
  Step(3);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
}

}  // namespace

namespace {

// Several fingers at once, each pushed through SDL as a touch screen reports it: a finger belongs
// to the widget it went down on until it lifts, wherever it goes meanwhile.
class MultiTouchTest : public WidgetTest {
 protected:
  void Touch(int finger, const char* phase, glm::vec2 p) {
    ASSERT_EQ(Command("touch", {{"finger", finger}, {"phase", phase}, {"pos", {p.x, p.y}}}), "");
  }
};

TEST_F(MultiTouchTest, OneFingerHoldsTheJoystickWhileAnotherTapsAButton) {
  auto& joy = Widget<platform::FixedJoystick>("Canvas/Fixed");
  const glm::vec2 stick = Centre("Canvas/Fixed/Background");
  const glm::vec2 play = Centre("Canvas/Play");
  Touch(1, "down", stick);
  Touch(1, "move", stick + glm::vec2(200, 0));
  Step(2);
  EXPECT_FLOAT_EQ(joy.Horizontal(), 1.0f);
  for (int tap = 1; tap <= 3; ++tap) {
    Touch(2, "down", play);
    Step(1);
    Touch(2, "up", play);
    Step(1);
    EXPECT_EQ(probe->clicks, tap);
    EXPECT_FLOAT_EQ(joy.Horizontal(), 1.0f) << "tap " << tap;
  }
  // A second finger put on the held stick neither takes it over nor lets it go.
  Touch(3, "down", stick + glm::vec2(0, 60));
  Touch(3, "move", stick + glm::vec2(-200, 0));
  Step(1);
  EXPECT_FLOAT_EQ(joy.Horizontal(), 1.0f);
  Touch(3, "up", stick);
  Step(1);
  EXPECT_FLOAT_EQ(joy.Horizontal(), 1.0f);
  Touch(1, "up", stick + glm::vec2(200, 0));
  Step(1);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  EXPECT_EQ(probe->clicks, 3);
}

// A phone's button: a finger that slides off keeps it (nothing else takes that finger), and it
// clicks only when the finger lifts over it; two fingers on it click once each.
TEST_F(MultiTouchTest, AButtonClicksOnlyForAFingerLiftedOverIt) {
  auto& joy = Widget<platform::FixedJoystick>("Canvas/Fixed");
  const glm::vec2 play = Centre("Canvas/Play");
  const glm::vec2 stick = Centre("Canvas/Fixed/Background");
  // Off the button and over the joystick: the joystick does not take the finger.
  Touch(1, "down", play);
  Touch(1, "move", stick + glm::vec2(60, 0));
  Step(1);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  Touch(1, "up", stick);
  Step(1);
  EXPECT_EQ(probe->clicks, 0);
  // Off and back on before it lifts: a click.
  Touch(1, "down", play);
  Touch(1, "move", play + glm::vec2(400, 0));
  Step(1);
  Touch(1, "move", play + glm::vec2(10, 0));
  Touch(1, "up", play + glm::vec2(10, 0));
  Step(1);
  EXPECT_EQ(probe->clicks, 1);
  // Two fingers down on it, lifted one after the other; the second slides off first.
  Touch(1, "down", play);
  Touch(2, "down", play + glm::vec2(20, 0));
  Step(1);
  Touch(2, "move", play + glm::vec2(0, 300));
  Touch(1, "up", play);
  Step(1);
  EXPECT_EQ(probe->clicks, 2);
  Touch(2, "up", play + glm::vec2(0, 300));
  Step(1);
  EXPECT_EQ(probe->clicks, 2);
  // Both lifted over it in the same frame.
  Touch(1, "down", play);
  Touch(2, "down", play);
  Step(1);
  Touch(1, "up", play);
  Touch(2, "up", play);
  Step(1);
  EXPECT_EQ(probe->clicks, 4);
}

TEST_F(MultiTouchTest, TheDynamicJoystickStaysWhereItsOwnFingerWentDown) {
  engine().FindByPath("Canvas/Fixed")->SetActive(false);
  engine().FindByPath("Canvas/Dynamic")->SetActive(true);
  Step(1);
  auto& joy = Widget<platform::DynamicJoystick>("Canvas/Dynamic");
  const platform::UIRect& bg = RectOf("Canvas/Dynamic/Background");
  Touch(1, "down", {1000, 200});
  Step(1);
  // A second finger in its zone moves neither the stick nor where it shows.
  Touch(2, "down", {800, 300});
  Touch(2, "move", {700, 300});
  Step(1);
  EXPECT_NEAR(bg.ScreenRect().center().x, 1000.0f, 0.01f);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  Touch(1, "move", {1000, 250});
  Step(1);
  EXPECT_NEAR(joy.Vertical(), 0.5f, 1e-3f);
  // The other finger lifting leaves it shown and steered.
  Touch(2, "up", {700, 300});
  Step(1);
  EXPECT_TRUE(engine().FindByPath("Canvas/Dynamic/Background")->activeSelf());
  EXPECT_NEAR(joy.Vertical(), 0.5f, 1e-3f);
  Touch(1, "up", {1000, 250});
  Step(1);
  EXPECT_FALSE(engine().FindByPath("Canvas/Dynamic/Background")->activeSelf());
  // Free again: the next finger brings it up where it goes down.
  Touch(2, "down", {900, 150});
  Step(1);
  EXPECT_NEAR(bg.ScreenRect().center().x, 900.0f, 0.01f);
  EXPECT_NEAR(bg.ScreenRect().center().y, 150.0f, 0.01f);
}

// The window loses the focus (a call comes in, the notification shade comes down) while two
// fingers are down: they never lift here, so they are let go of without a click.
TEST_F(MultiTouchTest, FingersDownWhenTheFocusGoesLetGoWithoutAClick) {
  auto& joy = Widget<platform::FixedJoystick>("Canvas/Fixed");
  const glm::vec2 stick = Centre("Canvas/Fixed/Background");
  const glm::vec2 play = Centre("Canvas/Play");
  Touch(1, "down", stick + glm::vec2(90, 0));
  Touch(2, "down", play);
  Step(2);
  ASSERT_GT(joy.Horizontal(), 0.5f);
  input().SimulateFocus(false);
  Step(1);
  EXPECT_EQ(joy.Direction(), glm::vec2(0.0f));
  EXPECT_TRUE(input().pointer().up);
  input().SimulateFocus(true);
  Touch(1, "up", stick);
  Touch(2, "up", play);
  Step(2);
  EXPECT_EQ(probe->clicks, 0);
  EXPECT_TRUE(input().pointers().empty());
  Touch(2, "down", play);
  Step(1);
  Touch(2, "up", play);
  Step(1);
  EXPECT_EQ(probe->clicks, 1);
}

// The scene goes while fingers are down (a button that loads another): their lifting touches
// nothing of the old scene, and the new scene's widgets take the next press.
TEST_F(MultiTouchTest, AFingerLiftedAfterTheSceneChangedClicksNothing) {
  const glm::vec2 play = Centre("Canvas/Play");
  Touch(1, "down", play);
  Touch(2, "down", Centre("Canvas/Fixed/Background"));
  Step(1);
  LoadSceneFile(TC_TEST_DIR "/widgets.json");
  probe = engine().Find("Probe")->GetComponent<Probe>();
  Step(1);
  Touch(1, "up", play);
  Touch(2, "up", play);
  Step(1);
  EXPECT_EQ(probe->clicks, 0);
  EXPECT_EQ(Widget<platform::FixedJoystick>("Canvas/Fixed").Direction(), glm::vec2(0.0f));
  Touch(1, "down", play);
  Step(1);
  Touch(1, "up", play);
  Step(1);
  EXPECT_EQ(probe->clicks, 1);
}

}  // namespace

namespace {

TEST(StickScriptCheck, TakesTwoFiniteNumbers) {
  const auto& check = platform::RunnerExtensions::CommandChecks().at("stick");
  EXPECT_EQ(check(nlohmann::json::parse("[0.5, -1]")), "");
  for (const char* bad : {R"(["a", 0])", "[0]", "[1e39, 0]", R"({"x": 0})"}) EXPECT_NE(check(nlohmann::json::parse(bad)), "") << bad;
}

}  // namespace
