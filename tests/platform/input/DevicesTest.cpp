// Keyboard, pointer and controller state as the frame sees it, fed the way scripts feed it.
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"

namespace {

using platform::InputSystem;

// Drives input either through the system's own calls or through the runner's named commands, the
// way a script does. A command's effect becomes visible in the next Step, not at once.
class DevicesTest : public testsupport::EngineTest {
 protected:
  InputSystem& input() { return engine().System<InputSystem>(); }
  std::string Command(const std::string& name, const std::string& body) {
    // Returns an empty string on success and the reason otherwise. The body must be valid JSON, so
    // a plain name needs its own quotes, as in "space"; an unknown command name throws from at.
    return platform::RunnerExtensions::Commands().at(name)(engine(), nlohmann::json::parse(body));
  }
};

// A script's input commands are checked as the script is read, so a malformed one stops the
// run before it starts instead of failing half way through.
TEST(InputScriptChecks, MalformedBodiesAreRefusedBeforeTheRun) {
  const struct {
    const char* command;
    const char* body;
    bool ok;
  } cases[] = {
      {"key", R"("space")", true},           {"key", R"("spacebar")", false},   {"key", "5", false},
      {"tap", "[10, 20]", true},             {"tap", R"(["a", 0])", false},     {"tap", "[1e39, 0]", false},
      {"tap", "[1]", false},                 {"drag", "[[0, 0], [1, 1], 0.5]", true},
      {"drag", "[[0, 0], [1, 1], -1]", false}, {"drag", R"([[0, 0], [1, 1], "slow"])", false},
      {"gamepad", R"({"connected": true, "leftStick": [0.5, 0], "press": "buttonSouth"})", true},
      {"gamepad", R"({"leftStick": ["a", 0]})", false}, {"gamepad", R"({"leftTrigger": 1e39})", false},
      {"gamepad", R"({"press": 3})", false}, {"gamepad", R"({"wobble": 1})", false},
      {"touch", R"({"finger": 0, "phase": "down", "pos": [1, 2]})", true},
      {"touch", R"({"finger": -1, "phase": "down", "pos": [1, 2]})", false},
      {"touch", R"({"finger": 1.5, "phase": "up", "pos": [1, 2]})", false},
      {"touch", R"({"finger": 1, "phase": "lift", "pos": [1, 2]})", false},
      {"touch", R"({"finger": 1, "phase": "move", "pos": [1]})", false},
      {"touch", R"({"finger": 1, "phase": "move"})", false},
      {"touch", R"({"finger": 1, "phase": "move", "pos": [1, 2], "size": 3})", false},
  };
  for (const auto& c : cases) {
    const std::string why = platform::RunnerExtensions::CommandChecks().at(c.command)(nlohmann::json::parse(c.body));
    EXPECT_EQ(why.empty(), c.ok) << c.command << " " << c.body << ": " << why;
  }
}

TEST_F(DevicesTest, AKeyIsDownForOneFrameAndHeldUntilReleased) {
  input();
  Step(1);
  EXPECT_EQ(Command("key", R"("space")"), "");
  // The command has been accepted, but the key state changes only when a frame runs.
  EXPECT_FALSE(platform::Input::GetKeyDown("space"));
  Step(1);
  EXPECT_TRUE(platform::Input::GetKeyDown("space"));
  EXPECT_TRUE(platform::Input::GetKey("space"));
  Step(1);
  EXPECT_FALSE(platform::Input::GetKeyDown("space"));
  // The key command presses for a single frame, so the release follows without another command.
  EXPECT_TRUE(platform::Input::GetKeyUp("space"));
  // Stays down until released, and is read back as "left" below: the case of a key name does not
  // matter.
  input().SimulateKey("Left", true);
  Step(3);
  EXPECT_TRUE(input().KeyHeld("left"));
  // The down edge belonged to the first of the three frames; by the third only the held state is
  // left.
  EXPECT_FALSE(input().KeyDown("left"));
}

TEST_F(DevicesTest, TapsAndDragsMoveThePrimaryPointer) {
  input();
  EXPECT_EQ(Command("tap", "[100, 200]"), "");
  Step(1);
  EXPECT_TRUE(input().pointer().down);
  EXPECT_EQ(input().pointer().position, glm::vec2(100, 200));
  Step(1);
  EXPECT_TRUE(input().pointer().up);
  // In the frame of the release the pointer is up and no longer held; the two do not overlap.
  EXPECT_FALSE(input().pointer().held);

  // Half a second is 30 frames at 60 a second. The first Step presses at the start point, 15 more
  // reach the middle at (30, 15), 15 more the end at (60, 30), and one last frame releases there.
  EXPECT_EQ(Command("drag", "[[0, 0], [60, 30], 0.5]"), "");
  Step(1);
  EXPECT_TRUE(input().pointer().down);
  Step(15);  // a quarter of a second
  EXPECT_TRUE(input().pointer().held);
  EXPECT_NEAR(input().pointer().position.x, 30.0f, 0.01f);
  EXPECT_NEAR(input().pointer().position.y, 15.0f, 0.01f);
  // The press position stays where the drag began while the position moves on.
  EXPECT_EQ(input().pointer().pressPosition, glm::vec2(0, 0));
  Step(15);
  EXPECT_EQ(input().pointer().position, glm::vec2(60, 30));
  EXPECT_TRUE(input().pointer().held);
  Step(1);
  EXPECT_TRUE(input().pointer().up);
  EXPECT_EQ(input().pointer().position, glm::vec2(60, 30));
}

TEST_F(DevicesTest, ControllersComeAndGoWithTheirNames) {
  std::vector<std::string> changes;
  // Added before the pad connects, so the list holds the whole sequence and the final comparison
  // also rules out repeated notices.
  input().deviceChanged().Add([&](const platform::DeviceChange& c) {
    changes.push_back((c.kind == platform::DeviceChange::Kind::Added ? "+" : "-") + c.name);
  });
  EXPECT_TRUE(platform::Input::GetJoystickNames().empty());
  EXPECT_EQ(Command("gamepad", R"({"connected": true, "leftStick": [0.5, 0.5], "press": "buttonSouth"})"), "");
  Step(1);
  EXPECT_EQ(platform::Input::GetJoystickNames(), std::vector<std::string>{InputSystem::kScriptedGamepadName});
  const platform::Gamepad* pad = input().currentGamepad();
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->leftStick, glm::vec2(0.5f, 0.5f));
  EXPECT_TRUE(pad->PressedThisFrame(platform::GamepadButton::South));
  Step(1);
  // The pad pointer is still used after another frame, but not once the disconnect has been sent.
  EXPECT_FALSE(pad->Held(platform::GamepadButton::South));
  EXPECT_EQ(Command("gamepad", R"({"connected": false})"), "");
  Step(1);
  // A controller that went away stays in the list with an empty name.
  EXPECT_EQ(platform::Input::GetJoystickNames(), std::vector<std::string>{""});
  // The list of names keeps its slot for the lost pad, yet there is no current one, so a non-empty
  // list does not mean that a pad is connected.
  EXPECT_EQ(input().currentGamepad(), nullptr);
  EXPECT_EQ(changes, (std::vector<std::string>{std::string("+") + InputSystem::kScriptedGamepadName,
                                               std::string("-") + InputSystem::kScriptedGamepadName}));
}

TEST_F(DevicesTest, BadScriptCommandsSayWhyAndChangeNothing) {
  struct Case {
    const char* name;
    const char* body;
    const char* reason;
  };
  for (const Case& c : {Case{"key", R"("spacebar!")", "key name"}, Case{"tap", "[1]", "[x, y]"},
                        Case{"drag", "[[0, 0], [1, 1], -1]", "seconds"},
                        Case{"gamepad", R"({"connected": true, "press": "buttonZ"})", "buttonZ"},
                        Case{"gamepad", R"({"wobble": 1})", "wobble"}}) {
    // The "buttonZ" body also asks for a connection, which is valid on its own. The check after
    // the loop finds no pad, so a command is refused as a whole before any part of it is applied.
    const std::string error = Command(c.name, c.body);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << " " << c.body << ": " << error;
  }
  // Gives anything that was queued by mistake time to appear.
  Step(2);
  EXPECT_TRUE(input().GamepadNames().empty());
}

TEST_F(DevicesTest, StickDeadZoneIsRadialAndRescaled) {
  struct Case {
    glm::vec2 raw;
    glm::vec2 expected;
  };
  // Lengths up to 0.125 give zero, and 0.525 gives 0.5, which fits (length - 0.125) / 0.8. The
  // last case has length 1 and stays as it is; treating each axis alone would turn its 0.6 into
  // about 0.594.
  for (const Case& c : {Case{{0.1f, 0.0f}, {0.0f, 0.0f}}, Case{{0.0f, -0.125f}, {0.0f, -0.0f}},
                        Case{{0.525f, 0.0f}, {0.5f, 0.0f}}, Case{{0.0f, 1.0f}, {0.0f, 1.0f}},
                        Case{{0.6f, 0.8f}, {0.6f, 0.8f}}}) {
    const glm::vec2 out = platform::Gamepad::ApplyDeadZone(c.raw);
    EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.raw.x << "," << c.raw.y;
    EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << c.raw.x << "," << c.raw.y;
  }
}

}  // namespace

namespace {

// Events as the window loop hands them over; positions arrive top-down and are kept bottom-up.
TEST_F(DevicesTest, WindowEventsFeedTheSameState) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_SPACE;
  input().HandleEvent(key);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 100;
  click.button.y = 700;
  input().HandleEvent(click);
  Step(1);
  EXPECT_TRUE(input().KeyDown("space"));
  EXPECT_TRUE(input().pointer().down);
  EXPECT_EQ(input().pointer().position, glm::vec2(100, 20));
  key.type = SDL_KEYUP;
  input().HandleEvent(key);
  click.type = SDL_MOUSEBUTTONUP;
  input().HandleEvent(click);
  // Each finger is a pointer of its own; the primary pointer stays with the first finger.
  // Touches are in fractions of the screen.
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 7;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  input().HandleEvent(finger);
  SDL_Event second = finger;
  second.tfinger.fingerId = 8;
  second.tfinger.x = 0.1f;
  input().HandleEvent(second);
  Step(1);
  EXPECT_TRUE(input().KeyUp("space"));
  EXPECT_TRUE(input().pointer().held);
  EXPECT_EQ(input().pointer().position, glm::vec2(640, 540));
  // The mouse's release this frame, then both fingers, in the order they went down.
  ASSERT_EQ(input().pointers().size(), 3u);
  EXPECT_TRUE(input().pointers()[0].up);
  EXPECT_FALSE(input().pointers()[0].touch);
  EXPECT_TRUE(input().pointers()[1].down && input().pointers()[1].touch);
  EXPECT_EQ(input().pointers()[2].position, glm::vec2(128, 540));
  EXPECT_TRUE(input().pointers()[2].down && input().pointers()[2].held);
  // The second finger moves on its own; the primary pointer does not follow it.
  second.type = SDL_FINGERMOTION;
  second.tfinger.x = 0.2f;
  input().HandleEvent(second);
  Step(1);
  ASSERT_EQ(input().pointers().size(), 2u);
  EXPECT_EQ(input().pointers()[1].position, glm::vec2(256, 540));
  EXPECT_FALSE(input().pointers()[1].down);
  EXPECT_EQ(input().pointer().position, glm::vec2(640, 540));
  // The first finger lifts: the second, still held, does not become the primary pointer.
  finger.type = SDL_FINGERUP;
  input().HandleEvent(finger);
  Step(1);
  EXPECT_TRUE(input().pointer().up);
  EXPECT_FALSE(input().pointer().held);
  ASSERT_EQ(input().pointers().size(), 2u);
  EXPECT_TRUE(input().pointers()[0].up);
  EXPECT_TRUE(input().pointers()[1].held);
  // Fingers that SDL makes up from the mouse are not a second pointer.
  SDL_Event madeUp = finger;
  madeUp.type = SDL_FINGERDOWN;
  madeUp.tfinger.touchId = SDL_MOUSE_TOUCHID;
  input().HandleEvent(madeUp);
  Step(1);
  ASSERT_EQ(input().pointers().size(), 1u);
  EXPECT_FALSE(input().pointer().held);
}

// A script's touch goes through SDL's own queue, headless too, and comes back as a finger: a
// finger lifted and put down again within one frame is two gestures.
// Window coordinates are the desktop's points; the screen is the drawable's pixels, twice as
// many each way on a HiDPI display.
TEST(WindowToScreen, PointsBecomeDrawablePixelsBottomUp) {
  const struct {
    glm::vec2 point;
    glm::ivec2 window, screen;
    glm::vec2 expected;
  } rows[] = {
      {{100, 700}, {1280, 720}, {1280, 720}, {100, 20}},    // one pixel a point
      {{100, 300}, {640, 360}, {1280, 720}, {200, 120}},    // HiDPI, twice each way
      {{640, 360}, {640, 360}, {1280, 720}, {1280, 0}},     // the bottom right corner
      {{0, 0}, {640, 360}, {1280, 720}, {0, 720}},          // the top left corner
      {{30, 20}, {800, 600}, {1200, 900}, {45, 870}},       // a fractional ratio
      {{100, 700}, {0, 0}, {1280, 720}, {100, 20}},         // no window size known yet
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.window.x << "x" << r.window.y << " at " << r.point.x << "," << r.point.y);
    EXPECT_EQ(InputSystem::WindowToScreen(r.point, r.window, r.screen), r.expected);
  }
}

// After the window says it is half the drawable's size, the mouse lands where the player sees
// it: a press and a move at window points come out at twice the pixels.
TEST_F(DevicesTest, MousePositionsFollowTheDrawableOnHiDpi) {
  ASSERT_EQ(engine().screenWidth(), 1280);
  ASSERT_EQ(engine().screenHeight(), 720);
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resized.window.data1 = 640;
  resized.window.data2 = 360;
  input().HandleEvent(resized);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 100;
  click.button.y = 300;
  input().HandleEvent(click);
  Step(1);
  EXPECT_EQ(input().pointer().position, glm::vec2(200, 120));
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 320;
  motion.motion.y = 180;
  input().HandleEvent(motion);
  Step(1);
  EXPECT_EQ(input().pointer().position, glm::vec2(640, 360));
}

TEST_F(DevicesTest, ScriptedTouchesArriveAsFingersThroughSdl) {
  input();
  Step(1);
  EXPECT_EQ(Command("touch", R"({"finger": 1, "phase": "down", "pos": [320, 180]})"), "");
  EXPECT_EQ(Command("touch", R"({"finger": 2, "phase": "down", "pos": [1000, 100]})"), "");
  Step(1);
  ASSERT_EQ(input().pointers().size(), 2u);
  EXPECT_TRUE(input().pointers()[0].touch);
  EXPECT_EQ(input().pointers()[0].position, glm::vec2(320, 180));
  EXPECT_EQ(input().pointers()[1].position, glm::vec2(1000, 100));
  EXPECT_EQ(input().pointer().position, glm::vec2(320, 180));
  EXPECT_EQ(Command("touch", R"({"finger": 2, "phase": "move", "pos": [1100, 50]})"), "");
  EXPECT_EQ(Command("touch", R"({"finger": 1, "phase": "up", "pos": [330, 180]})"), "");
  EXPECT_EQ(Command("touch", R"({"finger": 1, "phase": "down", "pos": [640, 360]})"), "");
  Step(1);
  ASSERT_EQ(input().pointers().size(), 3u);
  EXPECT_TRUE(input().pointers()[0].up);
  EXPECT_EQ(input().pointers()[0].position, glm::vec2(330, 180));
  EXPECT_EQ(input().pointers()[1].position, glm::vec2(1100, 50));
  EXPECT_TRUE(input().pointers()[2].down);
  EXPECT_NE(input().pointers()[2].id, input().pointers()[0].id);
  // Beyond the screen's edge a touch screen reports its edge.
  EXPECT_EQ(Command("touch", R"({"finger": 2, "phase": "move", "pos": [1400, -20]})"), "");
  Step(1);
  EXPECT_EQ(input().pointers()[0].position, glm::vec2(1280, 0));
  EXPECT_EQ(Command("touch", R"({"finger": 2, "phase": "up", "pos": [1280, 0]})"), "");
  EXPECT_EQ(Command("touch", R"({"finger": 1, "phase": "up", "pos": [640, 360]})"), "");
  Step(1);
  Step(1);
  EXPECT_TRUE(input().pointers().empty());
}

}  // namespace
