// Spikes, falling blocks, the smasher, the camera side-changer and the self-righting sign on the
// force-pad course: deaths through the run manager's sequence and the resets a death brings.
#include <gtest/gtest.h>

#include "MechanismFixture.h"
#include "mechanisms/ChangeSide.h"
#include "mechanisms/FallingBlock.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"

namespace {

using mechtest::kStep;

class HazardTest : public mechtest::MechanismTest {
 protected:
  void SetUp() override { StartCourse("force_pads"); }
  bool AtRespawn() { return glm::distance(PlayerPos(), manager().spawnpoint) < 0.3f; }
};

// Running into the teeth or dropping onto them: the death sound, the sequence of the run manager
// (counted, the hit state, the water slowed to 5), and 0.125 s later the respawn point.
TEST_F(HazardTest, SpikeKillsThroughTheDeathSequence) {
  const struct {
    const char* how;
    glm::vec3 from;
    glm::vec2 stick;
  } cases[] = {{"running in", {22.0f, 1.0f, 0.0f}, {-1.0f, 0.0f}}, {"falling on", {30.5f, 12.0f, 0.5f}, {0.0f, 0.0f}}};
  int deaths = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    water().moveSpeed = 9.0f;
    Place(c.from);
    Stick(c.stick);
    TakeClips();
    ASSERT_TRUE(StepUntil([&] { return player().numDeaths > deaths; }, 200));
    Stick({0.0f, 0.0f});
    EXPECT_EQ(player().numDeaths, ++deaths);
    EXPECT_EQ(TakeClips(), std::vector<std::string>{"splash"});
    EXPECT_EQ(On<platform::Animator>("PlayerPrefab").currentState(), "PlayerHit");
    EXPECT_FLOAT_EQ(water().moveSpeed, 5.0f);
    EXPECT_FALSE(body().useGravity);
    EXPECT_FALSE(AtRespawn());
    RunFor(0.14, kStep);
    EXPECT_TRUE(AtRespawn());
    EXPECT_TRUE(body().useGravity);
    RunFor(1.2, kStep);
    EXPECT_EQ(player().numDeaths, deaths);
  }
}

// Only the character dies on it; the sequence runs on the spike's object and ends with it.
TEST_F(HazardTest, SpikeSparesOtherBodiesAndItsSequenceEndsWithIt) {
  auto& crate = On<platform::Rigidbody>("ForcePads/Crate");
  Object("ForcePads/Crate").transform().SetPosition({30.0f, 4.0f, 0.0f});
  crate.useGravity = true;
  RunFor(1.0, kStep);
  EXPECT_EQ(player().numDeaths, 0);
  EXPECT_TRUE(TakeClips().empty());

  Object("ForcePads/Crate").transform().SetPosition({-60.0f, 4.0f, 200.0f});
  Place({30.0f, 3.5f, 0.0f});
  ASSERT_TRUE(StepUntil([&] { return player().numDeaths == 1; }, 100));
  Object("ForcePads/Spike").SetActive(false);
  RunFor(0.5, kStep);
  EXPECT_FALSE(AtRespawn());
}

class FallingBlockTest : public HazardTest {
 protected:
  platform::Animator& blockAnim() { return On<platform::Animator>("ForcePads/FallingBlock/Block"); }
  float BlockTop() { return Pos("ForcePads/FallingBlock/Block").y + 1.0f; }
  void LandOnBlock() {
    Place({0.0f, 23.0f, 60.0f});
    ASSERT_TRUE(StepUntil([&] { return PlayerPos().y < 21.2f && body().velocity.y > -0.5f; }, 100));
  }
};

// `waitTime` (1 s) after the landing: the falling sound (slot 7) and "Fall"; the block drops
// away with the character on it. A death plays "Reset" and the block is back in place.
TEST_F(FallingBlockTest, FallsAfterItsWaitAndComesBackAtADeath) {
  EXPECT_FLOAT_EQ(BlockTop(), 20.0f);
  LandOnBlock();
  TakeClips();
  // The touch comes a step or few before the landing settles: a tenth either side.
  RunFor(0.85, kStep);
  EXPECT_EQ(blockAnim().currentState(), "Idle");
  EXPECT_TRUE(TakeClips().empty());
  RunFor(0.2, kStep);
  EXPECT_EQ(blockAnim().currentState(), "Fall");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"block_fall"});
  RunFor(1.0, kStep);
  EXPECT_LT(BlockTop(), 0.0f);
  EXPECT_LT(PlayerPos().y, 15.0f);

  water().StartRoutine(manager().PlayerDeath());
  Step(1, kStep);
  EXPECT_EQ(blockAnim().currentState(), "Reset");
  EXPECT_FLOAT_EQ(BlockTop(), 20.0f);
  RunFor(0.5, kStep);
  EXPECT_EQ(blockAnim().currentState(), "Idle");
  EXPECT_FLOAT_EQ(BlockTop(), 20.0f);
}

// A death does not cancel a wait already running: the block reset by it still falls on time,
// and every landing starts a wait of its own.
TEST_F(FallingBlockTest, ADeathDuringTheWaitStillLetsItFall) {
  LandOnBlock();
  RunFor(0.4, kStep);
  water().StartRoutine(manager().PlayerDeath());
  Step(1, kStep);
  EXPECT_EQ(blockAnim().currentState(), "Reset");
  TakeClips();
  RunFor(0.7, kStep);
  EXPECT_EQ(blockAnim().currentState(), "Fall");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"block_fall"});
}

// The character entering the tripwire sets the hammer off; standing there it is crushed by the
// hammer's teeth, while running through at full speed gets it clear. Other bodies set off nothing.
TEST_F(HazardTest, SmasherSlamsOnTheCharacterWhoLingers) {
  platform::Animator& hammer = On<platform::Animator>("ForcePads/Smasher/Smasher");
  auto& crate = On<platform::Rigidbody>("ForcePads/Crate");
  Object("ForcePads/Crate").transform().SetPosition({-30.0f, 3.0f, 60.0f});
  crate.useGravity = true;
  RunFor(0.5, kStep);
  EXPECT_EQ(hammer.currentState(), "Idle");

  Object("ForcePads/Crate").transform().SetPosition({-30.0f, 3.0f, 200.0f});
  Place({-38.0f, 1.0f, 60.0f});
  Stick({-1.0f, 0.0f});
  ASSERT_TRUE(StepUntil([&] { return hammer.currentState() == "SmasherAnim"; }, 60));
  RunFor(1.0, kStep);
  Stick({0.0f, 0.0f});
  EXPECT_EQ(player().numDeaths, 0);
  EXPECT_GT(PlayerPos().x, -24.0f);

  RunFor(2.0, kStep);
  ASSERT_EQ(hammer.currentState(), "Idle");
  Place({-30.0f, 1.0f, 60.0f});
  ASSERT_TRUE(StepUntil([&] { return player().numDeaths == 1; }, 60));
  EXPECT_EQ(hammer.currentState(), "SmasherAnim");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"splash"});
}

class ChangeSideTest : public HazardTest {
 protected:
  platform::Collider& volume() { return On<platform::Collider>("ForcePads/SideRight"); }
  void RunThrough() {
    Place({24.0f, 1.0f, 60.0f});
    Stick({-1.0f, 0.0f});
    RunFor(0.4, kStep);
    Stick({0.0f, 0.0f});
  }
};

// Passing once moves the camera offset −30 along z (the volume is not `left`) and spends it;
// a second pass changes nothing; a death re-arms it, and its sequence puts the offset back.
TEST_F(ChangeSideTest, SwingsTheCameraOnceAndADeathReArmsIt) {
  const glm::vec3 laidOut = follower().target_Offset;
  ASSERT_EQ(manager().camOffset, laidOut);
  RunThrough();
  EXPECT_FLOAT_EQ(follower().target_Offset.z, laidOut.z - 30.0f);
  EXPECT_FLOAT_EQ(On<game::ChangeSide>("ForcePads/SideRight").offset, -30.0f);
  EXPECT_FALSE(volume().enabled());
  RunThrough();
  EXPECT_FLOAT_EQ(follower().target_Offset.z, laidOut.z - 30.0f);

  water().StartRoutine(manager().PlayerDeath());
  Step(1, kStep);
  EXPECT_TRUE(volume().enabled());
  RunFor(1.2, kStep);
  EXPECT_EQ(follower().target_Offset, laidOut);
  RunThrough();
  EXPECT_FLOAT_EQ(follower().target_Offset.z, laidOut.z - 30.0f);
}

// Whatever passes first spends it: a crate falling through leaves the camera where it was, and
// the character passing later gets no change until a death re-arms the volume.
TEST_F(ChangeSideTest, AnyBodySpendsItButOnlyTheCharacterMovesTheCamera) {
  const glm::vec3 laidOut = follower().target_Offset;
  auto& crate = On<platform::Rigidbody>("ForcePads/Crate");
  Object("ForcePads/Crate").transform().SetPosition({30.0f, 14.0f, 60.0f});
  crate.useGravity = true;
  RunFor(1.0, kStep);
  EXPECT_FALSE(volume().enabled());
  EXPECT_EQ(follower().target_Offset, laidOut);
  // Cleared away, or it would spend the volume again as soon as a death re-arms it.
  Object("ForcePads/Crate").transform().SetPosition({-60.0f, 4.0f, 200.0f});
  RunThrough();
  EXPECT_EQ(follower().target_Offset, laidOut);
  water().StartRoutine(manager().PlayerDeath());
  RunFor(1.3, kStep);
  RunThrough();
  EXPECT_FLOAT_EQ(follower().target_Offset.z, laidOut.z - 30.0f);
}

float TiltDegrees(const platform::Transform& t) { return glm::degrees(glm::angle(t.rotation())); }

// Hung from a hanger turned a right angle, the sign turns back upright by the frame's time as a
// fraction of what is left: 90° → 81° in a tenth of a second, and settled within seconds.
TEST_F(HazardTest, SignRightsItselfByTheFrameTime) {
  platform::Transform& sign = Object("ForcePads/Hanger/Sign").transform();
  sign.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_NEAR(TiltDegrees(sign), 90.0f, 1e-3f);
  Step(1, 0.1);
  EXPECT_NEAR(TiltDegrees(sign), 81.0f, 1e-2f);
  RunFor(10.0);
  EXPECT_LT(TiltDegrees(sign), 0.01f);
  // A whole second's frame (time scale 3 on a frame of a third) covers all of it at once.
  sign.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  engine().SetTimeScale(3.0);
  Step(1, 1.0 / 3.0);
  engine().SetTimeScale(1.0);
  EXPECT_LT(TiltDegrees(sign), 1e-3f);
}

}  // namespace
