// The character controller on the shipped character: steering, the forward probe, jumps and the
// ground probe, pushes, gravity shaping, and its input from joystick, gamepad and keyboard.
#include <cmath>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "platform/data/SceneLoader.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/runner/Runner.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "menus/InGameMenu.h"
#include "player/InputAct.h"
#include "run/LevelFixture.h"
#include "save/AssistOptions.h"
#include "support/FieldCheck.h"

namespace {

using game::PlayerMov;

constexpr double kStep = 0.02;  // one frame of exactly one physics step

TEST(SteeringFactorTest, DeadBelowAnEighthFullFromFiveEighths) {
  const struct {
    float x, z, factor;
  } cases[] = {{0, 0, 0},       {0.1f, 0, 0},    {0.1f, -0.025f, 0}, {0.5f, 0, 0.75f}, {0, -0.5f, 0.75f},
               {0.3f, 0.2f, 0.75f}, {0.25f, 0, 0.25f}, {0.625f, 0, 1},   {1, 1, 1},       {-0.375f, 0, 0.5f}};
  for (const auto& c : cases) EXPECT_NEAR(PlayerMov::SteeringFactor(c.x, c.z), c.factor, 1e-6) << c.x << "," << c.z;
}

// What --check passes can start: a character whose object lacks the children it drives is
// refused by the check, and a headless run of it stops with status 2 instead of crashing.
TEST(PlayerSetupTest, ACharacterWithoutItsMeshAndTrailIsRefusedByTheCheckAndTheRun) {
  testsupport::TempDir temp;
  struct Case {
    const char* children;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {"[]", {"mesh", "trail"}},
      {R"([{"name": "Mesh"}])", {"trail"}},
      {R"([{"name": "Mesh"}, {"name": "Trail"}])", {"trail"}},
      {R"([{"name": "Mesh"}, {"name": "Trail", "components": [{"type": "TrailRenderer"}]}])", {}},
  };
  for (const Case& c : cases) {
    const auto file = temp.Write("bare.json", std::string(R"({"objects": [{"name": "PlayerPrefab",
        "components": [{"type": "PlayerMov", "numberOfJumps": 2}], "children": )") + c.children + "}]}");
    const auto issues = platform::CheckDataFile(file, temp.path());
    ASSERT_EQ(issues.size(), c.problems.size()) << c.children;
    for (std::size_t i = 0; i < issues.size(); ++i) {
      EXPECT_EQ(issues[i].objectPath, "PlayerPrefab");
      EXPECT_EQ(issues[i].field, "PlayerMov");
      EXPECT_NE(issues[i].message.find(c.problems[i]), std::string::npos) << issues[i].Format();
    }
  }
  std::vector<std::string> args = {"tideclimb", "--headless", "--assets", temp.path().string(), "--data-dir",
                                   (temp.path() / "data").string(), "--seconds", "0.1", "--scene-file",
                                   temp.Write("bare.json", R"({"objects": [{"name": "PlayerPrefab",
                                       "components": [{"type": "PlayerMov"}]}]})").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::RunFromCommandLine(static_cast<int>(argv.size()), argv.data()), 2);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("mesh"), std::string::npos);
}

// Speeds, multipliers and counts the controller cannot use are refused by the data check. A
// gravity factor of 0 would let a jump rise for good; a run that starts with no jump would show
// its trail at 0 of 0 (NaN) jumps long.
TEST(PlayerValues, NegativeSpeedsFactorsAndCountsAreRefused) {
  const testsupport::FieldBound rows[] = {
      {"PlayerMov", "movSpeed", "0", "-50", "must be 0 or more, got -50"},
      {"PlayerMov", "jumpForce", "0", "-27", "must be 0 or more, got -27"},
      {"PlayerMov", "featherfall", "0", "-0.2", "must be 0 or more, got -0.2"},
      {"PlayerMov", "springJump", "0", "-1.4", "must be 0 or more, got -1.4"},
      {"PlayerMov", "lowJumpMultiplier", "0.01", "0", "must be more than 0, got 0"},
      {"PlayerMov", "fallMultiplier", "0.01", "0", "must be more than 0, got 0"},
      {"PlayerMov", "numberOfJumps", "1", "0", "numberOfJumps, the jumps a run starts with, must be 1 or more"},
      {"PlayerMov", "maxJumps", "1", "0", "must be 1 or more, got 0"},
      {"PlayerMov", "greenCoins", "0", "-1", "must be 0 or more, got -1"},
      {"PlayerMov", "totalCoins", "0", "-1", "must be 0 or more, got -1"},
      {"PlayerMov", "numJumps", "0", "-1", "must be 0 or more, got -1"},
      {"PlayerMov", "numDeaths", "0", "-1", "must be 0 or more, got -1"},
      {"PlayerMov", "numPowerUps", "0", "-1", "must be 0 or more, got -1"},
      // Refused as read, the field keeps the 0 it had, which the set-up check refuses too.
      {"PlayerMov", "numberOfJumps", "1", "-1",
       "must be 0 or more, got -1; numberOfJumps, the jumps a run starts with, must be 1 or more"},
  };
  testsupport::ExpectBounds(rows);
}

// A pick-up of a type the controller has no effect for was only found when taken.
TEST(PlayerValues, PickUpsOfNoKnownTypeAreRefused) {
  const testsupport::FieldBound rows[] = {
      {"Collectable", "type", "-2", "-3", "type -3 is not a pick-up type"},
      {"Collectable", "type", "9", "10", "type 10 is not a pick-up type"},
      {"Collectable", "type", "15", "14", "type 14 is not a pick-up type"},
      {"Collectable", "type", "17", "18", "type 18 is not a pick-up type"},
  };
  testsupport::ExpectBounds(rows);
}

class PlayerMovTest : public gametest::LevelTest {
 protected:
  platform::Joystick& stick() { return *player().joystickSelected; }
  void Stick(glm::vec2 v) { stick().SetScriptedInput(v); }
  float HorizontalSpeed() { return glm::length(glm::vec2(body().velocity.x, body().velocity.z)); }
  glm::vec3 AssistPoint() { return On<platform::LineRenderer>("PlayerPrefab").GetPosition(1); }
  float IndicatorDepth() { return Object("PlayerPrefab/Indicator").transform().localScale().z; }
};

TEST_F(PlayerMovTest, StickSetsTheHorizontalVelocityInTheSameStep) {
  StartLevel();
  const struct {
    glm::vec2 stick;
    float speed;
    float indicator;
    glm::vec3 assist;
  } cases[] = {
      {{1.0f, 0.0f}, 50.0f, 0.4f, {0, 0, 4}},   {{0.5f, 0.0f}, 37.5f, 0.4f, {0, 0, 4}},
      {{0.0f, -0.5f}, 37.5f, 0.4f, {0, 0, 4}},  {{0.1f, 0.0f}, 0.0f, 0.4f, {0, 0, 4}},
      {{0.0f, 0.0f}, 0.0f, 0.0f, {0, 0, 7}},
  };
  for (const auto& c : cases) {
    // In the air, so that no friction takes anything off the set speed.
    Place({0.0f, 30.0f, 0.0f});
    body().velocity = {9.0f, 0.0f, 9.0f};
    Stick(c.stick);
    Step(2, kStep);
    EXPECT_NEAR(HorizontalSpeed(), c.speed, 1e-3) << c.stick.x << "," << c.stick.y;
    EXPECT_NEAR(IndicatorDepth(), c.indicator, 1e-6);
    EXPECT_EQ(AssistPoint(), c.assist);
  }
}

TEST_F(PlayerMovTest, StickTurnsTheCharacterRelativeToTheCamera) {
  StartLevel();
  Place({0.0f, 30.0f, 0.0f});
  const glm::vec3 right = player().mainCam->transform().right();
  Stick({1.0f, 0.0f});
  Step(2, kStep);
  const glm::vec3 v = body().velocity;
  EXPECT_NEAR(v.x, 50.0f * right.x, 1e-2);
  EXPECT_NEAR(v.z, 50.0f * right.z, 1e-2);
  const glm::vec3 facing = playerObject().transform().forward();
  EXPECT_NEAR(glm::dot(facing, glm::normalize(glm::vec3(v.x, 0, v.z))), 1.0f, 1e-4);
}

TEST_F(PlayerMovTest, FixedMappingWhenCameraCorrectionIsOff) {
  StartLevel();
  player().joyCorrect = false;
  const struct {
    glm::vec2 stick;
    glm::vec3 direction;
  } cases[] = {{{0, 1}, {1, 0, 0}}, {{1, 0}, {0, 0, -1}}, {{-1, 0}, {0, 0, 1}}};
  for (const auto& c : cases) {
    Place({0.0f, 30.0f, 0.0f});
    Stick(c.stick);
    Step(2, kStep);
    EXPECT_NEAR(glm::distance(player().direction(), c.direction), 0.0f, 1e-5);
  }
}

TEST_F(PlayerMovTest, ReleasingTheStickStopsWithoutSliding) {
  StartLevel();
  Step(30);
  Stick({1.0f, 0.0f});
  Step(10, kStep);
  EXPECT_GT(HorizontalSpeed(), 45.0f);
  Stick({0.0f, 0.0f});
  Step(1, kStep);
  EXPECT_NEAR(HorizontalSpeed(), 0.0f, 1e-4);
}

// A wall ahead: the step leaves the velocity alone; turning away steers again at once.
TEST_F(PlayerMovTest, ForwardProbeKeepsMomentumAtAWall) {
  StartLevel(R"({"name": "Walled", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]},
    {"name": "Wall", "position": [-3.5, 5, 0], "scale": [1, 10, 40], "components": [{"type": "BoxCollider"}]}]})");
  const glm::vec3 right = player().mainCam->transform().right();
  ASSERT_LT(right.x, -0.9f) << "the scene's camera is expected to look along -Z";
  Place({0.0f, 3.0f, 0.0f});
  body().velocity = {5.0f, 0.0f, 0.0f};
  Stick({1.0f, 0.0f});
  Step(1, kStep);
  EXPECT_NEAR(body().velocity.x, 5.0f, 1e-4);
  EXPECT_NEAR(body().velocity.z, 0.0f, 1e-4);
  Stick({-1.0f, 0.0f});
  Step(1, kStep);
  EXPECT_NEAR(body().velocity.x, 50.0f, 1e-3);
}

// In the air, out of reach of the ground probe, so only the landing refills.
TEST_F(PlayerMovTest, TwoJumpsThenNoneUntilTheGroundProbeRefills) {
  StartLevel();
  RunFor(0.5);
  ASSERT_EQ(player().maxJumps, 2);
  ASSERT_EQ(player().numberOfJumps, 2);
  Place({0.0f, 8.0f, 0.0f});
  TakeClips();
  player().Jump();
  EXPECT_FLOAT_EQ(body().velocity.y, 27.0f);
  player().Jump();
  player().Jump();
  EXPECT_EQ(TakeClips(), (std::vector<std::string>{"jump", "jump_last"}));
  EXPECT_EQ(player().numJumps, 2);
  EXPECT_EQ(player().numberOfJumps, 0);
  EXPECT_FLOAT_EQ(body().velocity.y, 27.0f);
  Step();
  EXPECT_EQ(On<platform::Animator>("PlayerPrefab").currentState(), "PlayerJump");
  RunFor(0.5);
  EXPECT_EQ(player().numberOfJumps, 0);
  RunFor(1.5);
  EXPECT_NEAR(playerObject().transform().position().y, 1.0f, 0.05f);
  EXPECT_EQ(player().numberOfJumps, 2);
}

TEST_F(PlayerMovTest, AJumpFromTheGroundIsNotRefilledByTheContactItLeaves) {
  StartLevel();
  RunFor(0.5);
  ASSERT_EQ(player().numberOfJumps, 2);
  player().Jump();
  RunFor(0.1);  // several steps, the first of which starts on the ground
  EXPECT_EQ(player().numberOfJumps, 1);
  player().Jump();
  player().Jump();
  EXPECT_EQ(player().numJumps, 2);
}

// Running with the stick held: the jumps spent in the air come back on the landing, while the
// character keeps running, without ever stopping.
TEST_F(PlayerMovTest, RunningOnTheGroundGetsItsJumpsBackAfterLanding) {
  const glm::vec2 sticks[] = {{1.0f, 0.0f}, {0.0f, 0.5f}, {-0.7f, -0.7f}};
  for (const glm::vec2& s : sticks) {
    SCOPED_TRACE(testing::Message() << "stick " << s.x << "," << s.y);
    Restart(engine().config());
    StartLevel();
    RunFor(0.5);
    Stick(s);
    RunFor(0.3);
    ASSERT_GT(HorizontalSpeed(), 30.0f);
    player().Jump();
    RunFor(0.2);
    player().Jump();
    EXPECT_EQ(player().numberOfJumps, 0);
    // Up and down again, still running.
    int frames = 0;
    while (player().numberOfJumps < 2 && frames++ < 120) Step();
    EXPECT_EQ(player().numberOfJumps, 2);
    EXPECT_LT(playerObject().transform().position().y, 1.6f);
    Step();
    EXPECT_GT(HorizontalSpeed(), 30.0f);
    // And it can jump twice more at once.
    player().Jump();
    Step();
    player().Jump();
    EXPECT_EQ(player().numJumps, 4);
  }
}

// On the shipped start platform: a jump from rest rises 5.92 units and a double jump from the
// top of the first about 11.85; coming down from the double jump at full fall speed, the ball
// stops on the grass (whose top is the collider's top) instead of sinking in and climbing out.
TEST_F(PlayerMovTest, JumpHeightsAndALandingThatDoesNotSink) {
  StartLevel(ShippedCourse("FirstClimb"));
  RunFor(0.5);
  const float rest = playerObject().transform().position().y;
  EXPECT_NEAR(rest, 1.0f, 0.01f);
  const auto rise = [&](bool twice) {
    player().Jump();
    if (twice) {
      for (int f = 0; f < 120 && body().velocity.y > 0.0f; ++f) Step();
      player().Jump();
    }
    float top = rest;
    float low = rest;
    for (int f = 0; f < 150; ++f) {
      Step();
      const float y = playerObject().transform().position().y;
      top = std::max(top, y);
      if (top > rest + 1.0f) low = std::min(low, y);
    }
    return std::pair{top - rest, rest - low};
  };
  const auto [single, singleSink] = rise(false);
  EXPECT_NEAR(single, 5.92f, 0.03f);
  const auto [twice, sink] = rise(true);
  EXPECT_NEAR(twice, 11.85f, 0.1f);
  EXPECT_LT(sink, 0.06f) << "sank into the platform";
  EXPECT_LT(singleSink, 0.06f);
  EXPECT_NEAR(playerObject().transform().position().y, 1.0f, 0.005f);
  // The grass drawn on top ends a centimetre above the collider: close enough that nothing sinks
  // into it, apart enough that the two tops do not fight over the same pixels.
  const auto& grass = Object("FirstClimb/Platform00/Grass").transform();
  EXPECT_NEAR(grass.position().y + grass.lossyScale().y / 2.0f, 0.01f, 1e-4f);
}

// Walking off a ledge at full stick and pressing space a few steps after the centre has left it:
// with the ledge grace of the assist options, a jump made within 0.1 s (5 steps) of the last
// step over the ledge tops out 5.92 above it, as one from the ledge; one step later, or with the
// option off, the fall already taken is lost. The jump after it and the double jump from the
// ground are the same with the option on and off.
TEST_F(PlayerMovTest, TheLedgeGraceLiftsAJumpJustAfterWalkingOff) {
  constexpr const char* kLedge = R"({"name": "Ledge", "children": [
    {"name": "Ledge", "position": [0, -1, 0], "scale": [20, 2, 20],
     "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]})";
  const struct {
    bool grace;
    int stepsOffTheLedge;  // 0: a jump from rest on the ledge, then a second at its top
    float top;
  } cases[] = {
      {false, 3, 5.835f}, {true, 3, 5.922f}, {false, 5, 5.629f}, {true, 5, 5.919f},
      {false, 6, 5.482f}, {true, 6, 5.482f}, {false, 0, 11.85f}, {true, 0, 11.85f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.grace ? "grace" : "no grace") << ", " << c.stepsOffTheLedge << " steps");
    Restart(engine().config());
    StartLevel(kLedge, 0, [&] { game::AssistOptions::SetLedgeGrace(c.grace); });
    RunFor(0.5, kStep);
    ASSERT_FLOAT_EQ(player().ledgeGrace, c.grace ? 0.1f : 0.0f);
    const float rest = playerObject().transform().position().y;
    const auto y = [&] { return playerObject().transform().position().y - rest; };
    if (c.stepsOffTheLedge > 0) {
      Stick({1.0f, 0.0f});
      int steps = 0;
      while (std::abs(playerObject().transform().position().x) <= 10.0f && steps++ < 50) Step(1, kStep);
      // The first step past the edge is taken; the jump is made in the frame of the last step.
      Step(c.stepsOffTheLedge - 2, kStep);
    }
    input().SimulateKeyPress("space");
    Step(1, kStep);
    ASSERT_EQ(player().numJumps, 1);
    float top = -100.0f;
    for (int f = 0; f < 60 && (f < 2 || body().velocity.y > 0.0f); ++f) {
      Step(1, kStep);
      top = std::max(top, y());
    }
    if (c.stepsOffTheLedge == 0) {
      player().Jump();
      for (int f = 0; f < 60 && body().velocity.y >= 0.0f; ++f) {
        Step(1, kStep);
        top = std::max(top, y());
      }
    } else {
      // Both jumps are there after walking off, and no more.
      player().Jump();
      player().Jump();
      EXPECT_EQ(player().numJumps, 2);
    }
    EXPECT_NEAR(top, c.top, c.stepsOffTheLedge == 0 ? 0.1f : 0.005f);
  }
}

// Any lasting contact asks the ground probe: against a wall, the jumps come back only when
// ground lies within 2 units below the centre.
TEST_F(PlayerMovTest, WallContactRefillsOnlyWithGroundWithinReach) {
  StartLevel(R"({"name": "Walled", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]},
    {"name": "Wall", "position": [-3.5, 10, 0], "scale": [1, 20, 40], "components": [{"type": "BoxCollider"}]}]})");
  RunFor(0.5);
  const struct {
    float height;
    int jumpsAfter;
  } cases[] = {{12.0f, 0}, {2.5f, 0}, {1.8f, 2}};
  for (const auto& c : cases) {
    // Against the wall and barely sinking: the stick faces it, so the forward probe keeps the
    // push into it.
    Place({-1.95f, c.height, 0.0f});
    body().useGravity = false;
    body().velocity = {-3.0f, 0.0f, 0.0f};
    Stick({1.0f, 0.0f});
    player().numberOfJumps = 0;
    Step(5, kStep);
    EXPECT_GT(playerObject().transform().position().y, 1.2f) << "clear of the ground";
    EXPECT_EQ(player().numberOfJumps, c.jumpsAfter) << c.height;
  }
}

TEST_F(PlayerMovTest, SpaceKeyJumpsAfterTheFrame) {
  StartLevel();
  RunFor(1.0);
  input().SimulateKeyPress("space");
  Step();
  EXPECT_EQ(player().numJumps, 1);
  EXPECT_FLOAT_EQ(body().velocity.y, 27.0f);
}

// The opening transition only fades over the level: a tap on the jump button in its first
// tenth of a second jumps.
TEST_F(PlayerMovTest, JumpButtonWorksWhileTheOpeningTransitionFades) {
  StartLevel();
  RunFor(0.1);
  ASSERT_TRUE(Object("Transition/Overlay").activeInHierarchy());
  const platform::Rect button = On<platform::UIRect>("Canvas/HUD/JumpButton").ScreenRect();
  input().SimulateTap((button.min + button.max) * 0.5f);
  Step(2);
  EXPECT_EQ(player().numJumps, 1);
}

TEST_F(PlayerMovTest, ExtraJumpsAreClampedOnTheNextFrame) {
  StartLevel();
  player().numberOfJumps = 3;
  Step();
  EXPECT_EQ(player().numberOfJumps, 2);
}

TEST_F(PlayerMovTest, ExternalPushDecaysAndSmallPushesClear) {
  StartLevel();
  const struct {
    glm::vec3 push;
    float speedBefore;
    glm::vec3 pushAfter;
    float speedAfter;
  } cases[] = {
      {{1.0f, 0.0f, 0.0f}, 10.0f, {0.86f, 0.0f, 0.0f}, 10.0f},
      {{0.05f, 0.0f, 0.0f}, 10.0f, {0.0f, 0.0f, 0.0f}, 50.0f},
      // Just above the cut-off: still a push, decayed by 7 × 0.02, and the speed is left alone.
      {{0.0501f, 0.0f, 0.0f}, 10.0f, {0.043086f, 0.0f, 0.0f}, 10.0f},
      {{0.0f, 0.03f, 0.03f}, 3.0f, {0.0f, 0.0f, 0.0f}, 50.0f},
  };
  for (const auto& c : cases) {
    Place({0.0f, 30.0f, 0.0f});
    player().externalForce = c.push;
    player().movSpeed = c.speedBefore;
    Step(1, kStep);
    EXPECT_NEAR(glm::distance(player().externalForce, c.pushAfter), 0.0f, 1e-5);
    EXPECT_FLOAT_EQ(player().movSpeed, c.speedAfter);
  }
}

TEST_F(PlayerMovTest, GravityIsShapedRisingAndFalling) {
  StartLevel();
  const float g = platform::Physics::gravity().y;
  const struct {
    float vy, featherfall, factor;
  } cases[] = {{-1.0f, 1.0f, 7.5f}, {-1.0f, 0.2f, 2.3f}, {20.0f, 1.0f, 6.0f}, {20.0f, 0.2f, 6.0f}};
  for (const auto& c : cases) {
    Place({0.0f, 50.0f, 0.0f});
    Step(1, kStep);
    body().velocity = {0.0f, c.vy, 0.0f};
    player().featherfall = c.featherfall;
    Step(1, kStep);
    EXPECT_NEAR(body().velocity.y - c.vy, g * c.factor * float(kStep), 1e-3) << c.vy << " " << c.featherfall;
  }
}

TEST_F(PlayerMovTest, WithoutASelectedJoystickPhysicsAloneMovesTheCharacter) {
  StartLevel();
  player().joystickSelected = nullptr;
  Place({0.0f, 50.0f, 0.0f});
  Step(1, kStep);
  body().velocity = {3.0f, -1.0f, 0.0f};
  player().externalForce = {5.0f, 0.0f, 0.0f};
  Step(1, kStep);
  EXPECT_NEAR(body().velocity.x, 3.0f, 1e-4);
  EXPECT_NEAR(body().velocity.y, -1.0f + platform::Physics::gravity().y * float(kStep), 1e-4);
  EXPECT_EQ(player().externalForce, glm::vec3(5.0f, 0.0f, 0.0f));
}

TEST_F(PlayerMovTest, TrailShowsTheJumpsLeft) {
  StartLevel();
  auto& trail = *player().trail;
  trail.time = 0.5f;
  player().numberOfJumps = 0;
  Step();
  EXPECT_NEAR(trail.time, 0.5f - 0.5f * (2.0f / 60.0f), 1e-5);
}

// The outline on the mesh child from creation; the shadow caster facing down whatever the
// heading, and the coin count, every frame.
TEST_F(PlayerMovTest, VisualAidsFollowTheCharacter) {
  StartLevel();
  EXPECT_EQ(player().assistTrail.get(), playerObject().GetComponent<platform::LineRenderer>());
  EXPECT_EQ(playerObject().GetComponent<platform::Outline>(), nullptr);
  const auto* outline = Object("PlayerPrefab/Mesh").GetComponent<platform::Outline>();
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->mode, platform::Outline::Mode::OutlineAndSilhouette);
  EXPECT_EQ(outline->outlineColor, glm::vec4(0.145f, 0.0784f, 0.2078f, 1.0f));
  EXPECT_FLOAT_EQ(outline->outlineWidth, 2.5f);

  Place({0.0f, 30.0f, 0.0f});
  player().totalCoins = 12;
  Stick({0.7f, 0.7f});
  platform::Transform& shadow = Object("PlayerPrefab/Shadow").transform();
  shadow.SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
  Step(2, kStep);
  // A quarter turn about X under the character: facing down, its top along the heading.
  EXPECT_NEAR(glm::distance(shadow.forward(), glm::vec3(0.0f, -1.0f, 0.0f)), 0.0f, 1e-5);
  EXPECT_NEAR(glm::distance(shadow.up(), playerObject().transform().forward()), 0.0f, 1e-5);
  EXPECT_EQ(On<platform::Text>("Canvas/HUD/CoinCounter").text, "12");
}

TEST_F(PlayerMovTest, StoredFlagPicksTheFixedJoystick) {
  for (const bool fixed : {true, false}) {
    Restart(engine().config());
    // A level without the menu's settings panel: the controller's own choice stands.
    StartLevel(gametest::kFlatCourse, 0, [&] { record().fixedJoy = fixed; },
               [&] { On<game::InGameMenu>("Canvas").graphicSlider.Reset(); });
    EXPECT_EQ(player().joystickSelected.get(), fixed ? static_cast<platform::Joystick*>(player().fixedJoy.get())
                                                     : static_cast<platform::Joystick*>(player().dynamicJoy.get()));
    EXPECT_EQ(player().dynamicJoy->gameObject().activeSelf(), !fixed);
    EXPECT_EQ(player().fixedJoy->gameObject().activeSelf(), fixed);
    if (fixed) {
      EXPECT_EQ(player().fixedJoy->GetComponent<platform::UIRect>()->anchoredPosition, glm::vec2(100.0f, 100.0f));
    }
    EXPECT_FALSE(player().usingGamepad);
  }
}

// A pad plugged in and pulled out again leaves an empty name in the controller list: the next
// level starts on the screen stick.
TEST_F(PlayerMovTest, AnUnpluggedPadIsNotAGamepadAtTheNextLevelStart) {
  input().desktopControls = false;
  StartLevel(gametest::kFlatCourse, 0, [&] {
    input().SimulateGamepadConnected(true);
    Step();
    input().SimulateGamepadConnected(false);
  });
  ASSERT_EQ(platform::Input::GetJoystickNames(), std::vector<std::string>{""});
  EXPECT_FALSE(player().usingGamepad);
  Place({0.0f, 30.0f, 0.0f});
  Stick({1.0f, 0.0f});
  Step(2, kStep);
  EXPECT_NEAR(HorizontalSpeed(), 50.0f, 1e-3);
}

TEST_F(PlayerMovTest, GamepadDrivesTheCharacterAndTheScreenStickIsIgnored) {
  // A phone: one device for the whole level.
  input().desktopControls = false;
  StartLevel(gametest::kFlatCourse, 0, [&] { input().SimulateGamepadConnected(true); });
  ASSERT_TRUE(player().usingGamepad);
  Place({0.0f, 30.0f, 0.0f});
  Stick({1.0f, 0.0f});
  Step(2, kStep);
  EXPECT_NEAR(HorizontalSpeed(), 0.0f, 1e-4);
  input().SimulateGamepadStick("leftStick", {0.0f, 1.0f});
  Step(2, kStep);
  EXPECT_EQ(player().gamepadDirection(), glm::vec2(0.0f, 1.0f));
  EXPECT_NEAR(HorizontalSpeed(), 50.0f, 1e-3);
  input().SimulateGamepadStick("leftStick", {0.0f, 0.0f});
  Step(2, kStep);
  EXPECT_EQ(player().gamepadDirection(), glm::vec2(0.0f));
  EXPECT_NEAR(HorizontalSpeed(), 0.0f, 1e-4);
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(player().numJumps, 1);
  input().SimulateKeyPress("space");
  Step(2);
  EXPECT_EQ(player().numJumps, 2);
  // The map follows the component: a switched-off controller hears no button.
  player().numberOfJumps = player().maxJumps;
  player().SetEnabled(false);
  EXPECT_FALSE(player().controls->Gameplay().enabled());
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(player().numJumps, 2);
  player().SetEnabled(true);
  EXPECT_TRUE(player().controls->Gameplay().enabled());
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(player().numJumps, 3);
}

TEST_F(PlayerMovTest, OnADesktopEveryDeviceSteersAndAControllerComesAndGoes) {
  StartLevel(gametest::kFlatCourse, 0, [&] { input().SimulateGamepadConnected(true); });
  ASSERT_TRUE(input().desktopControls);
  ASSERT_TRUE(player().usingGamepad);
  Place({0.0f, 30.0f, 0.0f});
  // The pad's stick at rest: the on-screen stick steers.
  Stick({1.0f, 0.0f});
  Step(2, kStep);
  EXPECT_NEAR(HorizontalSpeed(), 50.0f, 1e-3);
  const float rightward = body().velocity.x;
  ASSERT_GT(std::abs(rightward), 49.0f);
  // The pad's stick moved: it steers, the other way.
  input().SimulateGamepadStick("leftStick", {-1.0f, 0.0f});
  Step(2, kStep);
  EXPECT_NEAR(body().velocity.x, -rightward, 1e-3);
  input().SimulateGamepadStick("leftStick", {0.0f, 0.0f});
  Stick({0.0f, 0.0f});
  Step(2, kStep);
  EXPECT_NEAR(HorizontalSpeed(), 0.0f, 1e-4);

  // Pulled out: the pad is dropped and nothing it held lingers.
  input().SimulateGamepadStick("leftStick", {0.0f, 1.0f});
  Step(1, kStep);
  input().SimulateGamepadConnected(false);
  Step(2, kStep);
  EXPECT_FALSE(player().usingGamepad);
  EXPECT_EQ(player().gamepadDirection(), glm::vec2(0.0f));
  EXPECT_NEAR(HorizontalSpeed(), 0.0f, 1e-4);
  // Plugged in again during the level: its stick and south button work at once.
  input().SimulateGamepadConnected(true);
  Step(1, kStep);
  EXPECT_TRUE(player().usingGamepad);
  input().SimulateGamepadStick("leftStick", {0.0f, 1.0f});
  Step(2, kStep);
  EXPECT_NEAR(HorizontalSpeed(), 50.0f, 1e-3);
  const int jumps = player().numJumps;
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(player().numJumps, jumps + 1);
}

TEST_F(PlayerMovTest, AControllerPluggedInMidLevelOnAPhoneWaitsForTheNextLevel) {
  input().desktopControls = false;
  StartLevel();
  input().SimulateGamepadConnected(true);
  Step(2);
  EXPECT_FALSE(player().usingGamepad);
}

class Receiver : public game::InputAct::IGameplayActions {
 public:
  std::vector<std::string> calls;
  void OnMove(platform::CallbackContext&) override { calls.push_back("Move"); }
  void OnJump(platform::CallbackContext& c) override { calls.push_back(c.performed() ? "Jump performed" : "Jump"); }
  void OnStart(platform::CallbackContext&) override { calls.push_back("Start"); }
  void OnLeft(platform::CallbackContext&) override { calls.push_back("Left"); }
  void OnRight(platform::CallbackContext&) override { calls.push_back("Right"); }
  void OnRevive(platform::CallbackContext&) override { calls.push_back("Revive"); }
};

TEST_F(PlayerMovTest, ActionMapHasTheGameplayActionsAndBindings) {
  game::InputAct controls;
  auto gameplay = controls.Gameplay();
  EXPECT_EQ(controls.asset().name(), "InputAct");
  EXPECT_EQ(controls.asset().actionMaps().size(), 1u);
  EXPECT_EQ(gameplay.Get().name(), "Gameplay");
  EXPECT_TRUE(controls.controlSchemes().empty());
  std::set<std::string> ids{gameplay.Get().id()};
  const struct {
    const char* name;
    platform::InputActionType type;
    const char* interactions;
  } actions[] = {{"Move", platform::InputActionType::PassThrough, ""},
                 {"Jump", platform::InputActionType::Button, "Press"},
                 {"Start", platform::InputActionType::Button, "Press"},
                 {"Left", platform::InputActionType::Button, "Press"},
                 {"Right", platform::InputActionType::Button, "Press"},
                 {"Revive", platform::InputActionType::Button, "Press"}};
  ASSERT_EQ(gameplay.Get().actions().size(), std::size(actions));
  for (std::size_t i = 0; i < std::size(actions); ++i) {
    const platform::InputAction& a = *gameplay.Get().actions()[i];
    EXPECT_EQ(a.name(), actions[i].name);
    EXPECT_EQ(a.type(), actions[i].type) << a.name();
    EXPECT_EQ(a.expectedControlType(), i == 0 ? "Vector2" : "Button") << a.name();
    EXPECT_EQ(a.interactions(), actions[i].interactions) << a.name();
    ids.insert(a.id());
  }
  const platform::InputAction* typed[] = {&gameplay.Move(), &gameplay.Jump(), &gameplay.Start(),
                                          &gameplay.Left(), &gameplay.Right(), &gameplay.Revive()};
  for (std::size_t i = 0; i < std::size(typed); ++i) {
    EXPECT_EQ(typed[i]->name(), actions[i].name);
    EXPECT_TRUE(controls.Contains(typed[i]));
  }
  const struct {
    const char* path;
    const char* interactions;
    const char* action;
  } bindings[] = {{"<Gamepad>/leftStick", "", "Move"},       {"<Gamepad>/buttonSouth", "Press", "Jump"},
                  {"<Gamepad>/buttonNorth", "", "Start"},    {"<Gamepad>/leftShoulder", "", "Left"},
                  {"<Gamepad>/leftTrigger", "", "Left"},     {"<Gamepad>/rightTrigger", "", "Right"},
                  {"<Gamepad>/rightShoulder", "", "Right"}, {"<Gamepad>/buttonWest", "", "Revive"}};
  ASSERT_EQ(gameplay.Get().bindings().size(), std::size(bindings));
  for (std::size_t i = 0; i < std::size(bindings); ++i) {
    const platform::InputBinding& b = gameplay.Get().bindings()[i];
    EXPECT_EQ(b.path, bindings[i].path);
    EXPECT_EQ(b.interactions, bindings[i].interactions) << b.path;
    EXPECT_EQ(b.action, bindings[i].action) << b.path;
    EXPECT_EQ(b.name + b.processors + b.groups, "") << b.path;
    EXPECT_FALSE(b.isComposite || b.isPartOfComposite) << b.path;
    ids.insert(b.id);
  }
  // Every map, action and binding has an identifier of its own.
  EXPECT_EQ(ids.size(), 1 + std::size(actions) + std::size(bindings));
  EXPECT_EQ(ids.count(""), 0u);
}

TEST_F(PlayerMovTest, ReceiverGetsEveryEventAndIsReplacedWhole) {
  engine().LoadSceneNow(0);
  input().SimulateGamepadConnected(true);
  game::InputAct controls;
  auto gameplay = controls.Gameplay();
  gameplay.Enable();
  Receiver first, second;
  gameplay.SetCallbacks(&first);
  input().SimulateGamepadPress("buttonSouth");
  Step(3);
  EXPECT_EQ(first.calls, (std::vector<std::string>{"Jump", "Jump performed", "Jump"}));
  gameplay.SetCallbacks(&second);
  input().SimulateGamepadPress("buttonWest");
  Step(3);
  EXPECT_EQ(first.calls.size(), 3u);
  EXPECT_EQ(second.calls, (std::vector<std::string>{"Revive", "Revive", "Revive"}));
  gameplay.SetCallbacks(nullptr);
  input().SimulateGamepadPress("buttonNorth");
  Step(3);
  EXPECT_EQ(second.calls.size(), 3u);
}

}  // namespace
