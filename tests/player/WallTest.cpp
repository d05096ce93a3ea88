// The character against the sides of platforms, driven as a player drives it: stick held, space
// pressed. A jump at a ledge within reach lands on it, whatever the approach; a wall does not
// hold the character up or brake it along the wall; the edge of a top holds it as before.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/ui/Joystick.h"
#include "run/LevelFixture.h"

namespace {

constexpr double kStep = 0.02;  // one frame of exactly one physics step
constexpr float kDegToRad = 0.01745329f;

class PlayerWallTest : public gametest::LevelTest {
 protected:
  // Starts the level on `course` with the camera as the scene lays it out: the stick's right
  // is world −x, its up world −z.
  void Start(const std::string& course) {
    StartLevel(course);
    const glm::vec3 right = player().mainCam->transform().right();
    ASSERT_LT(right.x, -0.9f) << "the scene's camera is expected to look along -Z";
    RunFor(0.5);
  }
  // The stick at `degrees` from its right: straight at a wall facing +x, or turned along it.
  void StickAt(float degrees) {
    player().joystickSelected->SetScriptedInput({std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)});
  }
  void PressJump() {
    input().SimulateKeyPress("space");
    Step(1, kStep);
  }
  glm::vec3 At() { return playerObject().transform().position(); }
};

// A ledge whose face is the plane x = `face` (facing +x), `top` high, long and wide, on a floor.
std::string Ledge(float face, float top) {
  std::ostringstream s;
  s << R"({"name": "Ledge", "children": [
    {"name": "Floor", "position": [0, -1, 0], "scale": [400, 2, 600], "components": [{"type": "BoxCollider"}]},
    {"name": "Block", "position": [)"
    << face - 100.0f << ", " << top / 2.0f << R"(, 0], "scale": [200, )" << top
    << R"(, 600], "components": [{"type": "BoxCollider"}]}]})";
  return s.str();
}

// From rest at x = 0 the character runs `run` units with the stick held, jumps (and jumps again
// at the top of the first jump), and keeps the stick held. The ledge's face is `gap` units past
// the character's side where it takes off. One jump rises 5.92, two about 11.85: the tops just
// under those land; a top past what the centre reaches is never climbed.
TEST_F(PlayerWallTest, AJumpAtALedgeWithTheStickHeldLandsOnItWhenItIsWithinReach) {
  const struct {
    float top;
    int jumps;
    float stickDegrees, run, gap;
    bool lands;
  } cases[] = {
      {3.0f, 1, 0.0f, 0.0f, 2.5f, true},    {5.0f, 1, 30.0f, 4.0f, 6.0f, true},
      {5.9f, 1, 0.0f, 9.0f, 2.5f, true},    {5.9f, 1, 60.0f, 0.0f, 6.0f, true},
      {7.0f, 1, 0.0f, 4.0f, 2.5f, false},   {7.0f, 2, 0.0f, 4.0f, 2.5f, true},
      {11.5f, 2, 60.0f, 0.0f, 6.0f, true},  {11.8f, 2, 0.0f, 9.0f, 6.0f, true},
      {13.0f, 2, 0.0f, 0.0f, 2.5f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "top " << c.top << ", " << c.jumps << " jumps, stick at " << c.stickDegrees
                                    << ", run " << c.run << ", gap " << c.gap);
    Restart(engine().config());
    const float face = -(c.run + 1.0f + c.gap);
    Start(Ledge(face, c.top));
    StickAt(c.stickDegrees);
    for (int f = 0; f < 100 && At().x > -c.run; ++f) Step(1, kStep);
    PressJump();
    int jumpsLeft = c.jumps - 1;
    float peak = At().y;
    for (int f = 0; f < 150; ++f) {
      if (jumpsLeft > 0 && body().velocity.y <= 0.0f) {
        PressJump();
        --jumpsLeft;
      } else {
        Step(1, kStep);
      }
      peak = std::max(peak, At().y);
    }
    if (c.lands) {
      EXPECT_LT(At().x, face - 1.0f) << "not over the ledge";
      EXPECT_NEAR(At().y, c.top + 1.0f, 0.05f) << "not on its top";
      // The lip stops the character; it does not throw it higher than the jump goes.
      EXPECT_LT(peak, (c.jumps == 1 ? 6.92f : 12.85f) + 0.5f);
    } else {
      EXPECT_NEAR(At().y, 1.0f, 0.05f) << "not back on the floor";
      EXPECT_GT(At().x, face) << "in the ledge";
    }
  }
}

// In the air beside a tall wall, the stick turned `stickDegrees` from straight at it: the
// character keeps all of its speed along the wall and falls as it would in the open, whether the
// stick pushes it into the wall every step (nearly along it, so the forward probe looks past the
// wall) or it runs into the wall on its momentum (the probe sees the wall and leaves it alone).
TEST_F(PlayerWallTest, AlongAWallInTheAirTheCharacterKeepsItsSpeedAndFallsAtTheNormalRate) {
  const struct {
    float stickDegrees;
    float startX;
    float alongSpeed;
  } cases[] = {{80.0f, -2.0f, 49.24f}, {45.0f, 0.0f, 35.36f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stick at " << c.stickDegrees);
    Restart(engine().config());
    Start(R"({"name": "Walled", "children": [
      {"name": "Floor", "position": [0, -1, 0], "scale": [400, 2, 600], "components": [{"type": "BoxCollider"}]},
      {"name": "Wall", "position": [-3.5, 40, 0], "scale": [1, 80, 600], "components": [{"type": "BoxCollider"}]}]})");
    Place({c.startX, 60.0f, 0.0f});
    StickAt(c.stickDegrees);
    Step(25, kStep);
    // Against the wall: its face at x = -3 and the character's radius 1.
    EXPECT_NEAR(At().x, -2.0f, 0.02f);
    EXPECT_NEAR(-body().velocity.z, c.alongSpeed, 0.05f);
    // 0.5 s of falling from rest: one step of plain gravity, then 24 of 7.5 g.
    EXPECT_NEAR(body().velocity.y, -35.51f, 0.05f);
  }
}

// Stopped on a platform's edge with its centre past the edge: a little way out the friction of
// the top holds the character; half its radius out it rolls off.
TEST_F(PlayerWallTest, TheEdgeOfATopHoldsTheCharacterAsItDid) {
  const struct {
    float pastTheEdge;
    bool stays;
  } cases[] = {{0.1f, true}, {0.2f, true}, {0.5f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pastTheEdge << " past the edge");
    Restart(engine().config());
    // The top's edge runs along x = -5; beyond it the floor is 10 units down.
    Start(R"({"name": "Edge", "children": [
      {"name": "Floor", "position": [0, -11, 0], "scale": [400, 2, 600], "components": [{"type": "BoxCollider"}]},
      {"name": "Top", "position": [45, -1, 0], "scale": [100, 2, 600], "components": [{"type": "BoxCollider"}]}]})");
    const float out = -5.0f - c.pastTheEdge;
    Place({out, std::sqrt(1.0f - c.pastTheEdge * c.pastTheEdge), 0.0f});
    RunFor(1.0, kStep);
    EXPECT_EQ(At().y > 0.0f, c.stays) << At().x << ", " << At().y;
    if (c.stays) {
      EXPECT_NEAR(At().x, out, 0.05f);
    }
  }
}

}  // namespace
