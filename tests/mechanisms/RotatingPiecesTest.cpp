// The pieces that keep moving on their own, with the character: turntables and crosses carrying
// it round once, the wheel's seat staying level, the hammer knocking it aside, sliders and gates
// in step with each other by the real-time clock, through restarts and pauses.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/data/Prefab.h"
#include "mechanisms/BackForth.h"
#include "mechanisms/RotStop.h"
#include "mechanisms/Rotator.h"
#include "mechanisms/Swing.h"
#include "MechanismFixture.h"

namespace {

constexpr float kPi = 3.14159265f;
using mechtest::kFrame;

// Degrees the piece's forward has turned about the vertical since `from`, unsigned.
float TurnedAbout(const glm::vec3& from, const glm::vec3& to) {
  return std::acos(std::clamp(glm::dot(glm::normalize(from), glm::normalize(to)), -1.0f, 1.0f)) * 180.0f / kPi;
}

// Signed degrees about the vertical of a piece turned about the vertical only, in (−180, 180].
float Yaw(const platform::Transform& t) {
  const glm::quat q = t.localRotation();
  float degrees = 2.0f * std::atan2(q.y, q.w) * 180.0f / kPi;
  if (degrees > 180.0f) degrees -= 360.0f;
  if (degrees <= -180.0f) degrees += 360.0f;
  return degrees;
}

class RotatingPiecesTest : public mechtest::MechanismTest {
 protected:
  void SetUp() override { StartCourse("rotating_pieces"); }
  static std::string P(const std::string& name) { return "RotatingPieces/" + name; }
  platform::Transform& Piece(const std::string& name) { return Object(P(name)).transform(); }
  glm::vec3 At(const std::string& name) { return Pos(P(name)); }
  // The point `local` on the piece's top, where it is now.
  glm::vec3 OnTop(const std::string& name, glm::vec3 local) { return Piece(name).TransformPoint(local); }
  glm::vec3 SeatTop() { return Pos(P("Wheel/Hub/Seat0")) + glm::vec3(0.0f, -2.6f, 0.0f); }
  // How far a slider is along its run, 0 at its start and 1 at its far end.
  float Along(const std::string& name) {
    const auto& b = On<game::BackForth>(P(name));
    const glm::vec3 run = b.m_to - b.m_from;
    return glm::dot(Piece(name).localPosition() - b.m_from, run) / glm::dot(run, run);
  }
  static float Expected(float speed, float waitTime, double realTime) {
    return (std::sin(speed * ((static_cast<float>(realTime) + waitTime) * kPi)) + 1.0f) * 0.5f;
  }
};

TEST_F(RotatingPiecesTest, TurnRatesAndTheHoldBeforeTurning) {
  // Started half a second ago (the settling of the course): one held for 1 s has not moved.
  const auto& held = On<game::Rotator>(P("Held"));
  EXPECT_FALSE(held.shouldRotate);
  const glm::vec3 heldFacing = Piece("Held").forward();
  RunFor(0.4);
  EXPECT_EQ(Piece("Held").forward(), heldFacing);
  RunFor(0.2);
  EXPECT_TRUE(held.shouldRotate);
  struct Case {
    const char* piece;
    double seconds;
    float degrees;
  } cases[] = {
      {"Turntable", 1.0, 40.0f},  // 40 × direction a second, every frame
      {"Cross", 1.0, 20.0f},
      {"SlowCross", 2.0, 2.0f},   // direction a second, every physics step
      {"Held", 1.0, 40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    const glm::vec3 before = Piece(c.piece).forward();
    RunFor(c.seconds);
    EXPECT_NEAR(TurnedAbout(before, Piece(c.piece).forward()), c.degrees, 0.05f);
  }
  // A death changes nothing: they go on turning at the same rate.
  const glm::vec3 before = Piece("Turntable").forward();
  Place(water().transform().position());
  RunFor(1.0);
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_NEAR(TurnedAbout(before, Piece("Turntable").forward()), 40.0f, 0.05f);
}

TEST_F(RotatingPiecesTest, ATurntableCarriesTheCharacterRoundOnceWithoutSliding) {
  DropOn(OnTop("Turntable", {3.0f, 0.0f, 0.0f}), 2.0, 0.4);
  EXPECT_EQ(Parent(), &Piece("Turntable"));
  // 400° in ten seconds: measured in the turntable's own frame, the character stays put.
  EXPECT_LT(DriftOn(P("Turntable"), 10.0), 0.05f);
  EXPECT_EQ(Parent(), &Piece("Turntable"));
  EXPECT_NEAR(glm::distance(glm::vec2(PlayerPos().x, PlayerPos().z), glm::vec2(At("Turntable").x, At("Turntable").z)),
              3.0f, 0.05f);
}

TEST_F(RotatingPiecesTest, WithoutParentingATurntableTurnsUnderTheCharacter) {
  DropOn(OnTop("Bare", {3.0f, 0.0f, 0.0f}), 2.0, 0.4);
  EXPECT_EQ(Parent(), nullptr);
  const glm::vec3 before = PlayerPos();
  RunFor(1.0);
  EXPECT_LT(glm::distance(PlayerPos(), before), 0.1f) << "the contact alone does not take it round";
}

TEST_F(RotatingPiecesTest, APhysicsTurnedCrossCarriesTheCharacterOnce) {
  DropOn(OnTop("Cross", {6.0f, 0.0f, 0.0f}), 2.0, 0.4);
  EXPECT_EQ(Parent(), &Piece("Cross"));
  const glm::vec3 facing = Piece("Cross").forward();
  EXPECT_LT(DriftOn(P("Cross"), 10.0), 0.05f);
  // 200° in ten seconds, and the character went round with it, not twice as far.
  EXPECT_NEAR(TurnedAbout(facing, Piece("Cross").forward()), 160.0f, 1.0f);
}

TEST_F(RotatingPiecesTest, TheWheelSeatStaysLevelAndCarriesTheCharacterRound) {
  const glm::vec3 seatStart = Pos(P("Wheel/Hub/Seat0"));
  DropOn(SeatTop(), 1.0, 0.4);
  EXPECT_EQ(Parent(), &Piece("Wheel/Hub/Seat0"));
  const platform::Transform& seat = Piece("Wheel/Hub/Seat0");
  const glm::vec3 rel = PlayerPos() - seat.position();
  float drift = 0.0f;
  float tilt = 0.0f;
  for (int frame = 0; frame < 600; ++frame) {
    Step();
    drift = std::max(drift, glm::distance(PlayerPos() - seat.position(), rel));
    tilt = std::max(tilt, TurnedAbout({0, 1, 0}, seat.up()));
  }
  EXPECT_LT(drift, 0.05f);
  EXPECT_LT(tilt, 0.01f) << "level after every frame";
  EXPECT_GT(glm::distance(seat.position(), seatStart), 10.0f) << "it went round";
  EXPECT_EQ(Parent(), &Piece("Wheel/Hub/Seat0"));
}

TEST_F(RotatingPiecesTest, JumpsOffEveryCarrierAsHighAsFromTheGround) {
  const float fromGround = JumpHeight();
  EXPECT_NEAR(fromGround, 5.92f, 0.1f);
  // The wheel seat at the top of its round, where it moves sideways.
  DropOn(SeatTop(), 1.0, 0.4);
  // A turn of the wheel takes 18 s.
  float last = SeatTop().y;
  ASSERT_TRUE(StepUntil([&] {
    const float now = SeatTop().y;
    const bool falling = now < last;
    last = now;
    return falling;
  }, 20 * 60, kFrame));
  EXPECT_NEAR(JumpHeight(), fromGround, 0.05f) << "wheel seat";
  const struct {
    const char* piece;
    glm::vec3 local;
  } carriers[] = {{"Turntable", {3, 0, 0}}, {"Cross", {6, 0, 0}}, {"Carrier", {0, 0, 0}}};
  for (const auto& c : carriers) {
    DropOn(OnTop(c.piece, c.local), 2.0, 0.5);
    ASSERT_EQ(Parent(), &Piece(c.piece)) << c.piece;
    EXPECT_NEAR(JumpHeight(), fromGround, 0.05f) << c.piece;
  }
}

TEST_F(RotatingPiecesTest, ASlidingCarrierTakesTheCharacterAlong) {
  DropOn(OnTop("Carrier", {0, 0, 0}), 2.0, 0.4);
  EXPECT_EQ(Parent(), &Piece("Carrier"));
  const float x = At("Carrier").x;
  EXPECT_LT(DriftOn(P("Carrier"), 10.0), 0.05f);
  EXPECT_NE(At("Carrier").x, x);
}

TEST_F(RotatingPiecesTest, TheHammerKnocksTheCharacterAsideWhenItsHeadHits) {
  const struct {
    const char* hammer;
    glm::vec3 push;  // (x × forceDir × rotator, y / 10, z)
  } cases[] = {{"Hammer", {-30.0f, 2.0f, 5.0f}}, {"Hammer2", {0.0f, 2.0f, 5.0f}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hammer);
    const std::string head = std::string(c.hammer) + "/Pivot/Head";
    const float pivotX = At(c.hammer).x;
    // Steps in under the hammer while its head is up at one end of the swing, with no push left
    // from before.
    ASSERT_TRUE(StepUntil([&] { return player().externalForce == glm::vec3(0.0f) && std::abs(At(head).x - pivotX) >= 8.0f; },
                          10 * 60, kFrame));
    Place({pivotX, 1.0f, At(c.hammer).z});
    TakeClips();
    const glm::vec3 before = PlayerPos();
    // One physics step a frame, so the push is read before the character's step decays it.
    ASSERT_TRUE(StepUntil([&] { return player().externalForce != glm::vec3(0.0f); }, 100)) << "the head never came by";
    EXPECT_LT(std::abs(At(head).x - pivotX), 5.0f) << "hit near the bottom of the swing";
    EXPECT_EQ(player().externalForce, c.push);
    // Left at 0 in the data, the speed and the second factor count as 1.
    const auto& swing = On<game::Swing>(P(head));
    EXPECT_EQ(swing.animSpeed, 1.0f);
    EXPECT_EQ(swing.anim->GetSpeed("HammerSwingAnim"), 1.0f);
    EXPECT_EQ(TakeClips(), std::vector<std::string>{"hit"});
    EXPECT_TRUE(On<platform::Animator>("PlayerPrefab").IsInState("PlayerHit"));
    RunFor(0.3);
    // The push decays by 7 a second: it carries the character about a seventh of it.
    const glm::vec3 moved = PlayerPos() - before;
    if (c.push.x == 0.0f) {
      EXPECT_NEAR(moved.x, 0.0f, 0.05f);
    } else {
      EXPECT_LT(moved.x, -2.5f);
      EXPECT_GT(moved.x, -4.3f);
    }
    EXPECT_GT(moved.z, 0.4f);
    EXPECT_LT(moved.z, 0.8f);
  }
}

TEST_F(RotatingPiecesTest, SlidersWithEqualSettingsMoveInStepByTheRealTimeClock) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first start" : "after a restart");
    for (int frame = 0; frame < 90; ++frame) {
      Step();
      const double t = engine().time().realtimeSinceStartup;
      EXPECT_NEAR(Along("SliderA"), Expected(0.5f, 0.0f, t), 1e-4f);
      EXPECT_EQ(Along("SliderA"), Along("SliderB"));
      // A wait larger by 1 / speed is the opposite phase.
      EXPECT_NEAR(Along("SliderC"), 1.0f - Along("SliderA"), 1e-4f);
    }
    EXPECT_EQ(At("SliderStill"), Object(P("SliderStill")).transform().position());
    EXPECT_EQ(On<game::BackForth>(P("SliderStill")).m_to, On<game::BackForth>(P("SliderStill")).m_from);
    StartCourse("rotating_pieces");
  }
  // One made much later joins the same cycle.
  auto prefab = platform::Prefab::Load("prefabs/BackForth.json", TC_ASSETS_DIR);
  platform::GameObject* late = engine().Instantiate(*prefab, At("SliderA") + glm::vec3(0, 0, 50), glm::quat(1, 0, 0, 0));
  auto& slider = late->RequireComponent<game::BackForth>();
  slider.m_to = {0, 0, 10};
  slider.speed = 0.5f;
  Step(2);
  const glm::vec3 run = slider.m_to - slider.m_from;
  EXPECT_NEAR(glm::dot(late->transform().localPosition() - slider.m_from, run) / glm::dot(run, run), Along("SliderA"), 1e-4f);
}

TEST_F(RotatingPiecesTest, GatesSwingInStepAndFreezeWhileTheGameIsPaused) {
  const auto& gate = On<game::RotStop>(P("GateA"));
  EXPECT_EQ(gate.m_from, glm::vec3(0, 45, 0));
  // One with a wait of 1.5 s still stands as it was placed, half a second after the start.
  EXPECT_EQ(Piece("GateLate").localRotation(), glm::quat(1, 0, 0, 0));
  RunFor(0.9);
  EXPECT_EQ(Piece("GateLate").localRotation(), glm::quat(1, 0, 0, 0));
  RunFor(0.2);
  EXPECT_NE(Piece("GateLate").localRotation(), glm::quat(1, 0, 0, 0));
  float widest = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    EXPECT_EQ(Piece("GateA").localRotation(), Piece("GateB").localRotation());
    widest = std::max(widest, TurnedAbout({1, 0, 0}, Piece("GateA").right()));
  }
  EXPECT_NEAR(widest, 45.0f, 1.5f);
  // Paused: the gate stands, the slider goes on; resumed, the gate jumps back onto the cycle.
  engine().SetTimeScale(0.0);
  const glm::quat frozen = Piece("GateA").localRotation();
  const float slid = Along("SliderA");
  RunFor(0.37);
  EXPECT_EQ(Piece("GateA").localRotation(), frozen);
  EXPECT_NE(Along("SliderA"), slid);
  engine().SetTimeScale(1.0);
  Step(3);
  EXPECT_EQ(Piece("GateA").localRotation(), Piece("GateB").localRotation());
  EXPECT_NE(Piece("GateA").localRotation(), frozen);
}

// A gate's turn at real time T is the blend at (sin(speed × (T + waitTime) × π) + 1) / 2 of its two
// ends' quaternions, taken straight, never the short way round: GateA and GateLate (45° to −45°,
// one swing a second, GateLate half a swing on) and WideGate (100° to −100°, one swing in four
// seconds, a second on), which goes through 0°, not through 180°.
TEST_F(RotatingPiecesTest, GatesTurnByTheirCycleOfTheRealTime) {
  const struct {
    double at;
    float gateA, gateLate, wide;  // degrees about the vertical
  } rows[] = {
      {2.0 + 1.0 / 12.0, -23.40f, 23.40f, 99.51f},
      {2.25, -45.0f, 45.0f, 95.51f},
      {3.0, 0.0f, 0.0f, 0.0f},
      {3.25, -45.0f, 45.0f, -49.03f},
      {3.5, 0.0f, 0.0f, -80.24f},
  };
  // Past the holds first, in frames short enough for game time to keep up with real time.
  RunFor(1.4, mechtest::kStep);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.at);
    // One frame that ends exactly at the row's time, long enough for the gates' next update.
    const double gap = r.at - engine().time().realtimeSinceStartup;
    ASSERT_GT(gap, game::RotStop::kUpdateInterval);
    Step(1, gap);
    EXPECT_NEAR(Yaw(Piece("GateA")), r.gateA, 0.05f);
    EXPECT_NEAR(Yaw(Piece("GateLate")), r.gateLate, 0.05f);
    EXPECT_NEAR(Yaw(Piece("WideGate")), r.wide, 0.05f);
  }
}

// Running across a gap (PadA to PadB, half a unit apart) the character leaves the first before it
// touches the second; walking slowly across a seam (PadC to PadD, edge to edge) it touches the
// second while still on the first, and the first's contact ending later does not take it off the
// second.
TEST_F(RotatingPiecesTest, StepsFromOneCarrierOntoTheNextAndStaysWithTheSecond) {
  const struct {
    const char *from, *to;
    float stick;  // toward +x in the world: the stick's left
  } cases[] = {{"PadA", "PadB", -1.0f}, {"PadC", "PadD", -0.2f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    DropOn(OnTop(c.from, {0, 0, 0}), 2.0, 0.4);
    ASSERT_EQ(Parent(), &Piece(c.from));
    Stick({c.stick, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return PlayerPos().x > At(c.to).x - 2.0f; }, 5 * 60, kFrame));
    Stick({0.0f, 0.0f});
    RunFor(0.5);
    ASSERT_GT(PlayerPos().x, At(c.to).x - 3.5f);
    EXPECT_EQ(Parent(), &Piece(c.to));
    RunFor(1.0);
    EXPECT_EQ(Parent(), &Piece(c.to));
  }
}

TEST_F(RotatingPiecesTest, WalkingFromOneColliderOfACarrierOntoAnotherKeepsTheCharacterAboard) {
  // The cross is its middle and two arms: three colliders of one body.
  DropOn(OnTop("StillCross", {0, 0, 0}), 2.0, 0.4);
  ASSERT_EQ(Parent(), &Piece("StillCross"));
  // Out along the arm toward -x, off the middle's collider.
  Stick({1.0f, 0.0f});
  RunFor(0.1);
  Stick({0.0f, 0.0f});
  RunFor(0.5);
  ASSERT_LT(PlayerPos().x, At("StillCross").x - 4.0f);
  EXPECT_EQ(Parent(), &Piece("StillCross"));
}

}  // namespace
