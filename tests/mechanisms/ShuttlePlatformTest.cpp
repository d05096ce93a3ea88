// The two shuttles with the character: the timed ferry with and without carrying, its holds, its
// turns short of either end; the ride-triggered shuttle waking, holding at an end while ridden,
// turning when the character steps off, and parked again by a death.
#include <gtest/gtest.h>

#include "platform/animation/Animation.h"
#include "platform/physics/Rigidbody.h"
#include "mechanisms/Transport.h"
#include "mechanisms/eePlatform.h"
#include "MechanismFixture.h"

namespace {

using game::Transport;
using game::eePlatform;
using mechtest::kFrame;

class ShuttlePlatformTest : public mechtest::MechanismTest {
 protected:
  void SetUp() override { StartCourse("shuttle_platforms"); }
  glm::vec3 At(const std::string& name) { return Pos("ShuttlePlatforms/" + name); }
  platform::Transform& Piece(const std::string& name) { return Object("ShuttlePlatforms/" + name).transform(); }
  eePlatform& Shuttle() { return On<eePlatform>("ShuttlePlatforms/Shuttle"); }
  void DropCrate(const std::string& crate, const std::string& on) {
    Object("ShuttlePlatforms/" + crate).transform().SetPosition(At(on) + glm::vec3(0.0f, 3.0f, 0.0f));
    On<platform::Rigidbody>("ShuttlePlatforms/" + crate).useGravity = true;
  }
  // Rolls off the shuttle with the stick (+x of the stick goes toward -x in the world).
  void StepOff(float stickX) {
    Stick({stickX, 0.0f});
    RunFor(0.25);
    Stick({0.0f, 0.0f});
    RunFor(0.3);
  }
  void Drown() { Place(water().transform().position()); }
};

TEST_F(ShuttlePlatformTest, TheFerryCarriesTheCharacterToAndFroTurningShortOfEitherEnd) {
  const Transport& ferry = On<Transport>("ShuttlePlatforms/Ferry");
  const glm::vec3 home = ferry.startPos;
  const glm::vec3 far = ferry.waypointStartPos;
  DropOn(At("Ferry"), 2.0, 0.4);
  EXPECT_EQ(Parent(), &Piece("Ferry"));
  // 16 units at 4 a second: a turn about every 4 s. Ten seconds aboard, every frame checked.
  std::vector<glm::vec3> turns;
  glm::vec3 target = At("FerryEnd");
  const glm::vec3 rel = PlayerPos() - At("Ferry");
  float drift = 0.0f;
  float closest = 1e9f;
  for (int frame = 0; frame < 600; ++frame) {
    Step();
    drift = std::max(drift, glm::distance(PlayerPos() - At("Ferry"), rel));
    closest = std::min({closest, glm::distance(At("Ferry"), home), glm::distance(At("Ferry"), far)});
    if (At("FerryEnd") != target) {
      turns.push_back(At("Ferry"));
      target = At("FerryEnd");
    }
  }
  EXPECT_LT(drift, 0.05f);
  EXPECT_EQ(Parent(), &Piece("Ferry"));
  ASSERT_GE(turns.size(), 2u);
  // The way point object itself went to the other end each time: first home, then out again.
  for (std::size_t i = 0; i < turns.size(); ++i) {
    const glm::vec3 end = i % 2 == 0 ? far : home;
    const float d = glm::distance(turns[i], end);
    EXPECT_LT(d * d, 0.4f) << "turn " << i;
  }
  EXPECT_EQ(target, turns.size() % 2 == 1 ? home : far);
  // 4/60 a frame: it turns within 0.632 of an end and never stands on one.
  EXPECT_GT(closest, 0.632f - 4.0f / 60.0f - 1e-3f);
}

TEST_F(ShuttlePlatformTest, TwoFerriesEachTurnOnTheirOwnWaypoint) {
  const glm::vec3 ferryEnd = At("FerryEnd");
  const glm::vec3 looseEnd = At("LooseEnd");
  const glm::vec3 ferryHome = On<Transport>("ShuttlePlatforms/Ferry").startPos;
  const glm::vec3 looseHome = On<Transport>("ShuttlePlatforms/Loose").startPos;
  // Same distance, same speed, started together: they turn in the same frame, each moving only
  // its own way point.
  ASSERT_TRUE(StepUntil([&] { return At("FerryEnd") != ferryEnd || At("LooseEnd") != looseEnd; }, 10 * 60, kFrame));
  EXPECT_EQ(At("FerryEnd"), ferryHome);
  EXPECT_EQ(At("LooseEnd"), looseHome);
  ASSERT_TRUE(StepUntil([&] { return At("FerryEnd") != ferryHome; }, 10 * 60, kFrame));
  EXPECT_EQ(At("FerryEnd"), ferryEnd);
  EXPECT_EQ(At("LooseEnd"), looseEnd);
}

TEST_F(ShuttlePlatformTest, DeathsLeaveTheFerryRunningAndOnlyItsOwnResetPutsItBack) {
  Transport& ferry = On<Transport>("ShuttlePlatforms/Ferry");
  DropOn(At("Ferry"), 2.0, 0.4);
  const glm::vec3 before = At("Ferry");
  Drown();
  RunFor(0.6);
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_GT(glm::distance(At("Ferry"), before), 2.0f) << "not subscribed to the death";
  EXPECT_NE(At("Ferry"), ferry.startPos);
  const glm::vec3 target = At("FerryEnd");
  ferry.ResetOnDeath();
  EXPECT_EQ(At("Ferry"), ferry.startPos);
  EXPECT_EQ(At("FerryEnd"), target) << "nothing else changes";
}

TEST_F(ShuttlePlatformTest, WithoutParentingTheFerryMovesOnUnderTheCharacter) {
  DropOn(At("Loose"), 2.0, 0.3);
  EXPECT_EQ(Parent(), nullptr);
  const float playerX = PlayerPos().x;
  const float ferryX = At("Loose").x;
  RunFor(1.0);
  EXPECT_NEAR(At("Loose").x - ferryX, 4.0f, 0.1f);
  EXPECT_NEAR(PlayerPos().x, playerX, 0.1f) << "only the contact acts, and it does not carry";
}

TEST_F(ShuttlePlatformTest, AHeldFerryStartsAfterItsWaitOnlyOnceSomethingHasLandedOnIt) {
  const glm::vec3 a = At("HeldA");
  const glm::vec3 b = At("HeldB");
  // B is hit early by a falling crate; A by nothing until 3 s.
  RunFor(0.5);
  DropCrate("CrateB", "HeldB");
  RunFor(1.0);
  EXPECT_EQ(At("HeldB"), b) << "its wait of 2 s is not over";
  EXPECT_FALSE(On<Transport>("ShuttlePlatforms/HeldB").waitForPlayer);
  RunFor(1.0);
  EXPECT_GT(At("HeldB").x, b.x + 0.5f);
  EXPECT_EQ(At("HeldA"), a) << "waited, but nothing has landed";
  DropCrate("CrateA", "HeldA");
  RunFor(1.0);
  EXPECT_GT(At("HeldA").x, a.x + 1.0f) << "a crate releases it as the character would";
}

TEST_F(ShuttlePlatformTest, JumpsOffTheFerryAsHighAsFromTheGround) {
  const float fromGround = JumpHeight();
  DropOn(At("Ferry"), 2.0, 0.5);
  EXPECT_NEAR(JumpHeight(), fromGround, 0.05f);
}

TEST_F(ShuttlePlatformTest, TheShuttleWakesOnTheFirstLandingAndHoldsAtTheFarEndWhileRidden) {
  const glm::vec3 home = At("Shuttle");
  const glm::vec3 far = At("ShuttleEnd");
  RunFor(1.0);
  EXPECT_EQ(At("Shuttle"), home) << "parked until the character lands";
  DropOn(home, 2.0, 0.4);
  EXPECT_TRUE(Shuttle().shouldMove);
  EXPECT_TRUE(Shuttle().playerInPlat);
  EXPECT_EQ(Parent(), &Piece("Shuttle"));
  // 20 units at 6 a second, and it stays on the very end point while ridden.
  EXPECT_LT(DriftOn("ShuttlePlatforms/Shuttle", 10.0), 0.05f);
  EXPECT_EQ(At("Shuttle"), far);
  EXPECT_EQ(At("ShuttleEnd"), far);
  // Off onto the far ledge: on the next frame it turns for home.
  StepOff(1.0f);
  EXPECT_EQ(Parent(), nullptr);
  EXPECT_FALSE(Shuttle().playerInPlat);
  EXPECT_EQ(At("ShuttleEnd"), home);
  EXPECT_GT(At("Shuttle").x, far.x);
  // Home again, nobody aboard: it turns short of the start and goes out once more, empty.
  ASSERT_TRUE(StepUntil([&] { return At("ShuttleEnd") != home; }, 10 * 60, kFrame));
  EXPECT_LT(glm::distance(At("Shuttle"), home), 0.6325f);
  EXPECT_NE(At("Shuttle"), home);
  EXPECT_EQ(At("ShuttleEnd"), far);
}

TEST_F(ShuttlePlatformTest, LandedOnWhileHomeboundItStopsAtTheStartUntilTheCharacterLeaves) {
  const glm::vec3 home = At("Shuttle");
  DropOn(home, 2.0, 0.4);
  RunFor(4.0);
  StepOff(1.0f);
  // Homebound and empty; the character jumps back on from the ledge behind it.
  RunFor(0.5);
  ASSERT_EQ(At("ShuttleEnd"), home);
  DropOn(At("Shuttle"), 2.0, 0.4);
  EXPECT_TRUE(Shuttle().playerInPlat);
  RunFor(4.0);
  EXPECT_EQ(At("Shuttle"), home) << "exactly on its start, holding";
  RunFor(1.0);
  EXPECT_EQ(At("Shuttle"), home);
  StepOff(-1.0f);
  EXPECT_NE(At("Shuttle"), home) << "turned outward as the character left";
  EXPECT_EQ(At("ShuttleEnd"), Pos("ShuttlePlatforms/ShuttleEnd"));
  EXPECT_LT(At("Shuttle").x, home.x);
}

TEST_F(ShuttlePlatformTest, ADeathWhileRidingParksTheShuttleAtItsStartAfterItsClip) {
  const glm::vec3 home = At("Shuttle");
  const glm::vec3 far = At("ShuttleEnd");
  DropOn(home, 2.0, 1.5);
  ASSERT_LT(At("Shuttle").x, home.x - 3.0f);
  Drown();
  Step();
  EXPECT_TRUE(On<platform::Animation>("ShuttlePlatforms/Shuttle").IsPlaying("Relocate"));
  RunFor(0.3);
  EXPECT_NE(At("Shuttle"), home);
  RunFor(0.3);
  EXPECT_EQ(At("Shuttle"), home);
  EXPECT_EQ(At("ShuttleEnd"), far);
  EXPECT_FALSE(Shuttle().shouldMove);
  RunFor(2.0);
  EXPECT_EQ(At("Shuttle"), home) << "still until the character lands again";
  EXPECT_EQ(player().numDeaths, 1);
}

}  // namespace
