// What a player sees answer the run's events: a pop at a pick-up, dust at a landing from a fall,
// the timer beating in its warning, confetti at the finish; none of it changes the run.
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "run/RunFeedback.h"

namespace {

using gametest::LevelTest;
using platform::ParticleSystem;

class RunFeedbackTest : public LevelTest {
 protected:
  ParticleSystem& burst(const std::string& name) { return On<ParticleSystem>("Feedback/" + name); }
  // Every burst's particle count, to show that one event raised only its own.
  std::tuple<int, int, int> counts() {
    return {burst("Pop").particleCount(), burst("Puff").particleCount(), burst("Confetti").particleCount()};
  }
  // The character standing still on the flat course, its first landing over.
  void Settle() {
    StartLevel();
    Step(90);
  }
};

// A coin, a green coin, a power-up or the star coin each pop once; losing them at a death pops
// nothing.
TEST_F(RunFeedbackTest, EachPickUpPopsAndALossDoesNot) {
  Settle();
  int* fields[] = {&player().totalCoins, &player().greenCoins, &player().numPowerUps};
  for (int* field : fields) {
    burst("Pop").Clear();
    *field += 1;
    Step();
    EXPECT_GT(burst("Pop").particleCount(), 0);
  }
  burst("Pop").Clear();
  player().starCoinPicked = true;
  Step();
  EXPECT_GT(burst("Pop").particleCount(), 0);
  Step(60);
  player().totalCoins = 0;
  player().starCoinPicked = false;
  Step();
  EXPECT_EQ(burst("Pop").particleCount(), 0);
}

// Dust rises at the feet after a fall, not after a step down a kerb.
TEST_F(RunFeedbackTest, ALandingFromAFallRaisesDust) {
  Settle();
  EXPECT_EQ(burst("Puff").particleCount(), 0) << "standing raises none";
  playerObject().transform().SetPosition({0.0f, 0.9f, 0.0f});
  Step(40);
  EXPECT_EQ(burst("Puff").particleCount(), 0) << "a drop of a few centimetres raises none";
  playerObject().transform().SetPosition({0.0f, 12.0f, 0.0f});
  bool rose = false;
  for (int i = 0; i < 120 && !rose; ++i) {
    Step();
    rose = burst("Puff").particleCount() > 0;
  }
  EXPECT_TRUE(rose);
  EXPECT_LT(burst("Puff").transform().position().y, 1.0f) << "at the feet, on the ground";
}

// The timer beats only while it shows its warning, and is back at its own size after it.
TEST_F(RunFeedbackTest, TheTimerBeatsDuringItsWarning) {
  Settle();
  platform::Text& timer = *manager().timerText;
  const glm::vec3 size = timer.transform().localScale();
  std::set<float> seen;
  manager().timer = 9.5f;
  for (int i = 0; i < 30; ++i) {
    Step();
    seen.insert(timer.transform().localScale().y / size.y);
  }
  EXPECT_GT(*seen.rbegin(), 1.1f);
  EXPECT_GE(*seen.begin(), 1.0f);
  manager().timer = 30.0f;
  Step();
  EXPECT_EQ(timer.transform().localScale(), size);
}

// Confetti of several colours at the finish, nothing else.
TEST_F(RunFeedbackTest, TheFinishThrowsConfetti) {
  Settle();
  const auto before = counts();
  manager().FinishRun();
  Step();
  EXPECT_GT(burst("Confetti").particleCount(), 50);
  std::set<std::tuple<float, float, float>> colours;
  for (const auto& p : burst("Confetti").particles()) colours.insert({p.color.r, p.color.g, p.color.b});
  EXPECT_GE(colours.size(), 4u);
  EXPECT_EQ(std::get<0>(counts()), std::get<0>(before));
  EXPECT_EQ(std::get<1>(counts()), std::get<1>(before));
}

}  // namespace
