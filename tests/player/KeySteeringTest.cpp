// The character steered by the keys and the d-pad, as a desktop player does: how far a tap and
// holds of different lengths carry it, how soon it stops, and a jump onto a small platform.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/ui/Joystick.h"
#include "run/LevelFixture.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The character starts one unit from the edge of a wide platform (the right key steers it toward
// -x, the camera's right); over a 2-unit gap lies a platform 4 units across, level with it.
const char* kGapCourse = R"({"name": "Gap", "children": [
  {"name": "Start", "position": [10, -1, 0], "scale": [22, 2, 22],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"name": "Target", "position": [-5, -1, 0], "scale": [4, 2, 4],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]})";

class KeySteeringTest : public gametest::LevelTest {
 protected:
  platform::Joystick& stick() { return *player().joystickSelected; }
  float Speed() { return glm::length(glm::vec2(body().velocity.x, body().velocity.z)); }
  glm::vec3 Position() { return playerObject().transform().position(); }
  float AcrossFrom(const glm::vec3& from) {
    return glm::length(glm::vec2(Position().x - from.x, Position().z - from.z));
  }
};

// From rest on flat ground. Full speed is 50 units a second less what the ground's friction takes.
TEST_F(KeySteeringTest, ATapNudgesAShortHoldWalksALongOneRunsAndReleaseStopsSoon) {
  StartLevel();
  const struct {
    int frames;  // the key held, at 60 frames a second
    float distance, peakSpeed, afterRelease;
  } cases[] = {
      {1, 0.048f, 2.38f, 0.0f},         // a one-frame tap: the first instant of the ramp
      {6, 0.754f, 14.22f, 0.0f},        // a 100 ms tap: a small step
      {18, 6.901f, 43.38f, 0.284f},     // 0.3 s: a walk, not a run off the platform
      {60, 42.837f, 49.71f, 1.569f},    // 1 s: full speed, and two frames of run-out after it
  };
  for (const auto& c : cases) {
    Place({0, 1, 0});
    Step(30, kFrame);
    const glm::vec3 from = Position();
    input().SimulateKey("d", true);
    float peak = 0;
    for (int i = 0; i < c.frames; ++i) {
      Step(1, kFrame);
      peak = std::max(peak, Speed());
    }
    const glm::vec3 released = Position();
    input().SimulateKey("d", false);
    Step(60, kFrame);
    EXPECT_NEAR(AcrossFrom(from), c.distance, 0.02f) << c.frames << " frames";
    EXPECT_NEAR(peak, c.peakSpeed, 0.05f) << c.frames << " frames";
    EXPECT_NEAR(AcrossFrom(released), c.afterRelease, 0.02f) << c.frames << " frames";
  }
}

// Jump and press the key together, let go over the platform: a spread of holds lands, wider
// than a player's timing scatters, with the shorter ones falling into the gap and the longer
// ones flying past.
TEST_F(KeySteeringTest, OneKeyPressAndOneJumpLandOnAPlatformFourUnitsAcross) {
  const struct {
    int frames;
    bool lands;
  } cases[] = {{9, false}, {13, true}, {15, true}, {17, true}, {20, false}};
  for (const auto& c : cases) {
    StartLevel(kGapCourse, 1);
    Place({0, 1, 0});
    Step(30, kFrame);
    input().SimulateKeyPress("space");
    input().SimulateKey("d", true);
    Step(c.frames, kFrame);
    input().SimulateKey("d", false);
    Step(90, kFrame);
    const glm::vec3 at = Position();
    const bool onTarget = player().numDeaths == 0 && at.x < -3.0f && at.x > -7.0f && std::abs(at.y - 1.0f) < 0.05f;
    EXPECT_EQ(onTarget, c.lands) << c.frames << " frames: at " << at.x << ", " << at.y << ", deaths "
                                 << player().numDeaths;
  }
}

// The d-pad is a digital direction: it drives the on-screen stick through the keys' ramp, also
// while the pad's own stick is read through the game's actions; that stick stays analogue.
TEST_F(KeySteeringTest, TheDpadRampsLikeTheKeysAndTheLeftStickStaysAnalogue) {
  StartLevel(gametest::kFlatCourse, 0, [&] { input().SimulateGamepadConnected(true); });
  ASSERT_TRUE(player().usingGamepad);
  Place({0, 1, 0});
  Step(30, kFrame);
  input().SimulateGamepadButton("dpad/right", true);
  const struct {
    int frame;
    float stick, speed;
  } held[] = {{1, 0.1493f, 2.38f}, {18, 0.5625f, 43.38f}, {36, 1.0f, 49.63f}};
  int frame = 0;
  for (const auto& h : held) {
    Step(h.frame - frame, kFrame);
    frame = h.frame;
    EXPECT_NEAR(stick().Horizontal(), h.stick, 1e-4f) << "frame " << h.frame;
    EXPECT_NEAR(Speed(), h.speed, 0.05f) << "frame " << h.frame;
  }
  input().SimulateGamepadButton("dpad/right", false);
  Step(3, kFrame);
  EXPECT_EQ(stick().Horizontal(), 0.0f);
  EXPECT_NEAR(Speed(), 0.0f, 1e-4f);
  input().SimulateGamepadStick("leftStick", {0.5f, 0.0f});
  Step(1, kFrame);
  EXPECT_NEAR(Speed(), 37.21f, 0.05f);
}

}  // namespace
