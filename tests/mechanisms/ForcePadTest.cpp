// Springs, bumpers, fans, wind volumes and the test pusher on the force-pad course, met by the
// character in motion: running into them, falling onto them, staying in and leaving.
#include <gtest/gtest.h>

#include "MechanismFixture.h"
#include "mechanisms/ConstantForce.h"
#include "mechanisms/Push.h"
#include "mechanisms/Spring.h"
#include "mechanisms/Testing.h"
#include "platform/animation/Animation.h"
#include "platform/audio/AudioSource.h"

namespace {

using mechtest::kStep;

class ForcePadTest : public mechtest::MechanismTest {
 protected:
  void SetUp() override { StartCourse("force_pads"); }
  // Drops the character from `height` above `x`, with every jump spent, and steps until the
  // frame in which the jump count changes (the first touch); false if it never does.
  bool DropOnto(float x, float height) {
    Place({x, height, 0.0f});
    player().numberOfJumps = 0;
    return StepUntil([&] { return player().numberOfJumps != 0; }, 200);
  }
  std::vector<std::string> ClipsFrom(const std::string& source) {
    std::vector<std::string> out;
    for (const auto& r : audio().TakePlayed()) {
      if (r.source == source) out.push_back(r.clip);
    }
    return out;
  }
};

// Landing with no jump left: the touch gives one back, the next step adds thrust × 100 over
// one step (10 × 100 × 0.02 s for a body of mass 1: 20 units per second upward). A plain pad
// does the same without its squash and sound.
TEST_F(ForcePadTest, SpringGivesAJumpAndAStepOfUpwardForce) {
  const struct {
    const char* pad;
    float x;
    bool looks;
  } cases[] = {{"Spring", 60.0f, true}, {"QuietSpring", 90.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pad);
    audio().TakePlayed();
    ASSERT_TRUE(DropOnto(c.x, 8.0f));
    EXPECT_EQ(player().numberOfJumps, 1);
    const float before = body().velocity.y;
    EXPECT_LT(std::abs(before), 1.5f);
    Step(1, kStep);
    EXPECT_NEAR(body().velocity.y - before, 20.0f, 1.5f);
    const std::string path = std::string("ForcePads/") + c.pad;
    EXPECT_EQ(On<platform::Animation>(path).IsPlaying(game::Spring::kClip), c.looks);
    EXPECT_EQ(ClipsFrom(path), c.looks ? std::vector<std::string>{"spring"} : std::vector<std::string>{});
    // It rises off the pad (top 1.7, so resting at 2.7): 20 units per second against six times
    // gravity is about 3.4 units.
    float top = 0.0f;
    for (int i = 0; i < 40; ++i) {
      Step(1, kStep);
      top = std::max(top, PlayerPos().y);
    }
    EXPECT_NEAR(top, 2.7f + 3.4f, 0.4f);
  }
}

// Jumps already full: the extra one is capped again in the frame of the touch.
TEST_F(ForcePadTest, SpringOnFullJumpsLeavesThemFull) {
  Place({60.0f, 8.0f, 0.0f});
  ASSERT_TRUE(StepUntil([&] { return glm::length(body().velocity) < 0.5f && PlayerPos().y < 3.0f; }, 200));
  EXPECT_EQ(player().numberOfJumps, 2);
}

class BumperTest : public ForcePadTest {
 protected:
  game::Push& bumper() { return On<game::Push>("ForcePads/Bumper"); }
  // Runs the character into the bumper at full stick from `start`, by default from the −x side.
  // The stick's left is world +x, its up world −z.
  void RunIntoBumper(glm::vec3 start = {112.0f, 1.0f, 0.0f}, glm::vec2 stick = {-1.0f, 0.0f}) {
    Place(start);
    Stick(stick);
    ASSERT_TRUE(StepUntil([&] { return glm::length(player().externalForce) > 1.0f; }, 100));
    Stick({0.0f, 0.0f});
  }
};

TEST_F(BumperTest, NoughtsInTheDataBecomeAHundredAndSlotTwo) {
  EXPECT_FLOAT_EQ(bumper().thrust, 100.0f);
  EXPECT_EQ(bumper().audioToPlay, 2);
  EXPECT_TRUE(bumper().audioManager);
}

// Met side on at the height of its centre the push is the whole thrust, straight away from the
// contact, and the controller lets it die away by 7 × 0.02 of itself each step.
TEST_F(BumperTest, KnockBackIsTheThrustAwayFromTheContactAndDecays) {
  RunIntoBumper();
  const glm::vec3 push = player().externalForce;
  EXPECT_NEAR(glm::length(push), 100.0f, 0.01f);
  EXPECT_LT(push.x, -99.0f);
  EXPECT_FLOAT_EQ(push.y, 0.0f);
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"hit"});
  Step(1, kStep);
  EXPECT_NEAR(glm::length(player().externalForce), 86.0f, 0.01f);
  Step(1, kStep);
  EXPECT_NEAR(glm::length(player().externalForce), 73.96f, 0.01f);
  RunFor(1.0, kStep);
  EXPECT_FLOAT_EQ(glm::length(player().externalForce), 0.0f);
  EXPECT_LT(PlayerPos().x, 112.0f - 5.0f);
}

// Met at the height of its centre from any side, the push is the whole thrust straight back the
// way the character came, along z and on the diagonal just as along x.
TEST_F(BumperTest, KnockBackPointsAwayFromTheContactOnEverySide) {
  const float d = 5.657f;  // 8 units out on the diagonal
  const struct {
    const char* side;
    glm::vec3 start;
    glm::vec2 stick;
    glm::vec3 push;
  } cases[] = {
      {"-x", {112.0f, 1.0f, 0.0f}, {-1.0f, 0.0f}, {-100.0f, 0.0f, 0.0f}},
      {"+z", {120.0f, 1.0f, 8.0f}, {0.0f, 1.0f}, {0.0f, 0.0f, 100.0f}},
      {"-z", {120.0f, 1.0f, -8.0f}, {0.0f, -1.0f}, {0.0f, 0.0f, -100.0f}},
      {"-x +z", {120.0f - d, 1.0f, d}, {-1.0f, 1.0f}, {-70.71f, 0.0f, 70.71f}},
      {"+x -z", {120.0f + d, 1.0f, -d}, {1.0f, -1.0f}, {70.71f, 0.0f, -70.71f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    RunIntoBumper(c.start, c.stick);
    const glm::vec3 push = player().externalForce;
    EXPECT_NEAR(push.x, c.push.x, 0.5f);
    EXPECT_FLOAT_EQ(push.y, 0.0f);
    EXPECT_NEAR(push.z, c.push.z, 0.5f);
    // Clear of the bumper and at rest before the next run.
    Place({100.0f, 1.0f, 40.0f});
    RunFor(1.0, kStep);
  }
}

// From above the normalised direction is mostly vertical, and the height is dropped after the
// normalising: a glancing hit pushes less than the thrust, one from straight above not at all,
// and it replaces a push still running (a downward one here, so the fall stays straight). The
// glancing ball meets the dome 1.2 out (48 of the thrust) and slides a little further down it,
// which is too steep to give it friction, before the contact is reported.
TEST_F(BumperTest, HitFromAboveIsShorterAndFromStraightAboveClearsThePush) {
  const struct {
    float offset;
    float least, most;
  } cases[] = {{0.0f, 0.0f, 0.05f}, {1.2f, 10.0f, 65.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    Place({120.0f - c.offset, 9.0f, 0.0f});
    player().externalForce = {0.0f, -20.0f, 0.0f};
    TakeClips();
    ASSERT_TRUE(StepUntil([&] { return !TakeClips().empty(); }, 200));
    EXPECT_GE(glm::length(player().externalForce), c.least);
    EXPECT_LT(glm::length(player().externalForce), c.most);
    EXPECT_FLOAT_EQ(player().externalForce.y, 0.0f);
  }
}

// A slot the scene's sound list does not have is a logged error; the knock-back still comes.
TEST_F(BumperTest, ABadSoundSlotIsLoggedAndTheKnockBackStillComes) {
  bumper().audioToPlay = 42;
  TakeErrors();
  RunIntoBumper();
  EXPECT_NEAR(glm::length(player().externalForce), 100.0f, 0.01f);
  const auto errors = TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("SFX has no entry 42"), std::string::npos) << errors[0];
  EXPECT_TRUE(TakeClips().empty());
  RunFor(1.0, kStep);
  EXPECT_TRUE(TakeErrors().empty());
}

// Entering the column adds 0.3 × 100 units per second upward at once, mass ignored; staying in
// adds nothing more, and only leaving and coming back lifts again.
TEST_F(ForcePadTest, FanLiftsOncePerEntry) {
  // Falling into the top of the column.
  Place({-30.0f, 16.0f, 0.0f});
  float before = 0.0f;
  ASSERT_TRUE(StepUntil([&] {
    const float v = body().velocity.y;
    const bool lifted = v > before + 20.0f;
    if (!lifted) before = v;
    return lifted;
  }, 100));
  // The step's own gravity and the controller's fall shaping take a little off.
  EXPECT_NEAR(body().velocity.y - before, 30.0f, 1.6f);

  // Dropped in at the bottom: lifted once, it rises about 7.6 units, falls back and rests.
  Place({-20.0f, 1.0f, 0.0f});
  Step(3, kStep);
  Place({-30.0f, 2.5f, 0.0f});
  float top = 0.0f;
  int rises = 0;
  float last = 0.0f;
  for (int i = 0; i < 150; ++i) {
    Step(1, kStep);
    top = std::max(top, PlayerPos().y);
    if (body().velocity.y > 20.0f && last <= 20.0f) ++rises;
    last = body().velocity.y;
  }
  EXPECT_EQ(rises, 1);
  EXPECT_NEAR(top, 2.5f + 7.6f, 1.0f);
  EXPECT_LT(PlayerPos().y, 2.5f);
  // Out and back in again.
  Place({-20.0f, 1.0f, 0.0f});
  Step(3, kStep);
  Place({-30.0f, 2.5f, 0.0f});
  Step(2, kStep);
  EXPECT_GT(body().velocity.y, 25.0f);
}

// Each physics step inside adds `direction` (0.5 along x): to the controller's push, which also
// decays by 0.14 of itself each step, or straight to another body's velocity. Each flag works
// on its own kind of body only.
TEST_F(ForcePadTest, WindPushesThePlayerAndOtherBodiesByItsFlags) {
  auto& wind = On<game::ConstantForce>("ForcePads/Wind");
  auto& crate = On<platform::Rigidbody>("ForcePads/Crate");
  const struct {
    bool toPlayer, toAsset;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.toPlayer) + std::to_string(c.toAsset));
    wind.toPlayer = c.toPlayer;
    wind.toAsset = c.toAsset;
    // From outside, so that each case enters afresh.
    Place({-20.0f, 1.0f, -2.0f});
    Object("ForcePads/Crate").transform().SetPosition({-60.0f, 4.0f, 60.0f});
    Step(2, kStep);
    Place({-60.0f, 1.0f, -2.0f});
    Object("ForcePads/Crate").transform().SetPosition({-60.0f, 4.0f, 2.0f});
    crate.velocity = glm::vec3(0.0f);
    player().externalForce = glm::vec3(0.0f);
    // Entering, then three steps inside.
    std::vector<float> pushes;
    for (int i = 0; i < 4; ++i) {
      Step(1, kStep);
      pushes.push_back(player().externalForce.x);
    }
    const std::vector<float> expected = c.toPlayer ? std::vector<float>{0.0f, 0.5f, 0.93f, 1.2998f}
                                                   : std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(pushes[i], expected[i], 1e-4f) << i;
    EXPECT_NEAR(crate.velocity.x, c.toAsset ? 1.5f : 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(player().externalForce.y, 0.0f);
  }
  // Out of the wind the push dies away and the crate keeps what it was given.
  Place({-20.0f, 1.0f, -2.0f});
  Object("ForcePads/Crate").transform().SetPosition({-60.0f, 4.0f, 60.0f});
  RunFor(1.0, kStep);
  EXPECT_FLOAT_EQ(glm::length(player().externalForce), 0.0f);
  EXPECT_NEAR(crate.velocity.x, 1.5f, 1e-4f);
}

// An updraft for other bodies only (toAsset on, toPlayer off): the character standing in it keeps
// its own velocity and stays on the ground, while a crate beside it gains 3 units a second each
// step it spends inside.
TEST_F(ForcePadTest, AnUpdraftForOtherBodiesLeavesTheCharacterAlone) {
  auto& wind = On<game::ConstantForce>("ForcePads/Wind");
  wind.direction = {0.0f, 3.0f, 0.0f};
  wind.toPlayer = false;
  wind.toAsset = true;
  auto& crate = On<platform::Rigidbody>("ForcePads/Crate");
  Place({-60.0f, 1.0f, -2.0f});
  Object("ForcePads/Crate").transform().SetPosition({-60.0f, 2.0f, 2.0f});
  crate.velocity = glm::vec3(0.0f);
  float highest = 0.0f, fastestUp = 0.0f;
  // Entering, then five steps inside.
  for (int i = 0; i < 6; ++i) {
    Step(1, kStep);
    highest = std::max(highest, PlayerPos().y);
    fastestUp = std::max(fastestUp, body().velocity.y);
  }
  EXPECT_NEAR(highest, 1.0f, 0.01f);
  EXPECT_LT(fastestUp, 0.01f);
  EXPECT_FLOAT_EQ(player().externalForce.y, 0.0f);
  EXPECT_NEAR(crate.velocity.y, 15.0f, 1e-4f);
}

// The pusher pushes whatever touches it along contact → origin, scaled by `force` and by that
// distance (the character's radius of 1 when it lands on top), and logs "Pns" each time.
TEST_F(ForcePadTest, TesterPushesAlongTheLeverAndLogs) {
  auto& tester = On<game::Testing>("ForcePads/Tester");
  float rise[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    tester.force = k == 0 ? 0.0f : 1000.0f;
    Place({60.0f, 6.0f, 60.0f});
    platform::Log::TakeCaptured();
    ASSERT_TRUE(StepUntil([&] { return body().velocity.y > -0.5f && PlayerPos().y < 4.5f; }, 200));
    Step(1, kStep);
    rise[k] = body().velocity.y;
    int said = 0;
    for (const auto& line : platform::Log::TakeCaptured()) said += line.text == "Pns";
    EXPECT_EQ(said, 1);
  }
  // 1000 × 1 unit over one 0.02 s step on a mass of 1.
  EXPECT_NEAR(rise[1] - rise[0], 20.0f, 1.5f);
}

}  // namespace
