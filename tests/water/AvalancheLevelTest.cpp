// The avalanche level as shipped: with its water parked far away, the level's threats are the
// spiked slab sweeping the middle of the climb and the sea far below. Both must kill, and a
// death must send the slab round again from its start.
#include <gtest/gtest.h>

#include "platform/physics/WaypointMover.h"
#include "run/LevelFixture.h"

namespace {

constexpr int kSlot = 19;

class AvalancheLevelTest : public gametest::LevelTest {
 protected:
  void SetUp() override { StartLevel(ShippedCourse("LightningLadder"), kSlot); }
  platform::GameObject& spiky() { return Object("LightningLadder/Spiky"); }
  // Steps until the character has died once more, at most `seconds`.
  bool DiesWithin(double seconds) {
    const int before = player().numDeaths;
    for (double t = 0.0; t < seconds && player().numDeaths == before; t += 1.0 / 60.0) Step();
    return player().numDeaths == before + 1;
  }
};

TEST_F(AvalancheLevelTest, TheCharacterStartsHighWithTheWaterParked) {
  EXPECT_FALSE(water().enabled());
  RunFor(1.0);
  const glm::vec3 at = playerObject().transform().position();
  EXPECT_NEAR(at.x, 0.0f, 0.5f);
  EXPECT_NEAR(at.y, 250.0f, 0.5f) << "standing on the start block, whose top is at 249";
  EXPECT_EQ(player().numDeaths, 0);
}

TEST_F(AvalancheLevelTest, AFallEndsInTheSeaAndRespawnsAtTheStart) {
  RunFor(0.5);
  // Off the start block's far edge (it spans 8.4 either side), falling.
  Place({-14.0f, 246.0f, 0.0f});
  body().velocity = {0.0f, -5.0f, 0.0f};
  ASSERT_TRUE(DiesWithin(6.0)) << "still falling at " << playerObject().transform().position().y;
  RunFor(1.5);
  EXPECT_LT(glm::distance(playerObject().transform().position(), glm::vec3(0.0f, 250.0f, 0.0f)), 1.5f);
}

// Steered off the start block to either side, as a player who walks off does: the water is far
// away, yet the character dies within 3 s of leaving the block (it spans 8.4 either side along
// z) and comes back at the start; walked off again, it dies once more.
TEST_F(AvalancheLevelTest, WalkedOffItsSideTheCharacterDiesWithinThreeSeconds) {
  constexpr double kDt = 1.0 / 60.0;
  constexpr float kBlockEdge = 8.4f;
  for (const glm::vec2 stick : {glm::vec2(0.0f, -1.0f), glm::vec2(0.0f, 1.0f), glm::vec2(-0.7f, 0.7f)}) {
    SCOPED_TRACE(testing::Message() << "stick " << stick.x << "," << stick.y);
    Restart(engine().config());
    StartLevel(ShippedCourse("LightningLadder"), kSlot);
    RunFor(1.0);
    for (int deaths = 0; deaths < 2; ++deaths) {
      player().joystickSelected->SetScriptedInput(stick);
      double off = -1.0;
      double t = 0.0;
      for (; t < 6.0 && player().numDeaths == deaths; t += kDt) {
        Step(1, kDt);
        if (off < 0.0 && std::abs(playerObject().transform().position().z) > kBlockEdge) off = t;
      }
      ASSERT_EQ(player().numDeaths, deaths + 1) << "still falling at " << playerObject().transform().position().y;
      ASSERT_GE(off, 0.0);
      EXPECT_LE(t - off, 3.0) << "death " << deaths + 1;
      player().joystickSelected->SetScriptedInput(glm::vec2(0.0f));
      RunFor(0.5);
      EXPECT_LT(glm::distance(playerObject().transform().position(), glm::vec3(0.0f, 250.0f, 0.0f)), 1.5f);
      EXPECT_EQ(player().numDeaths, deaths + 1);
    }
  }
}

TEST_F(AvalancheLevelTest, TheSlabKillsAndADeathSendsItRoundFromItsStart) {
  RunFor(2.0);
  const glm::vec3 slab = spiky().transform().position();
  ASSERT_LT(slab.y, 285.0f - 1.0f) << "the slab is on its way down";
  // Dropped onto its teeth.
  Place(slab + glm::vec3(0.0f, 4.0f, 0.0f));
  body().velocity = {0.0f, -8.0f, 0.0f};
  ASSERT_TRUE(DiesWithin(1.0));
  // Half a second after the death the slab is put back at its start and heads down again.
  RunFor(0.55);
  const glm::vec3 after = spiky().transform().position();
  EXPECT_FLOAT_EQ(after.x, 97.0f);
  EXPECT_GT(after.y, 284.0f) << "not back at the top of its sweep (285)";
  EXPECT_EQ(spiky().RequireComponent<platform::WaypointMover>().targetIndex, 1);
}

}  // namespace
