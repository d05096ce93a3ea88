// A run played with an assist on, through the shipped level scene: the game speed slows the run
// timer with everything else, and the finish goes into the record as usual, its time kept apart
// as an assisted best that never takes the place of an unassisted one.
#include <gtest/gtest.h>

#include "run/LevelFixture.h"
#include "save/AssistOptions.h"

namespace {

constexpr const char* kCourse = R"({"name": "Course", "children": [
  {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]},
  {"prefab": "prefabs/FinishRun.json", "name": "FinishLine", "position": [30, 0, 0]}]})";

class AssistedRunTest : public gametest::LevelTest {};

TEST_F(AssistedRunTest, TenSecondsAtASlowerSpeedCountLessAndTheFinishIsKeptApart) {
  const struct {
    int speed;
    bool grace;
    int bestBefore, assistedBefore;
    float counted;
    bool assisted;
    int best, assistedBest;
  } cases[] = {
      {50, false, 40, 999, 5.0f, true, 40, 5},    {90, false, 40, 999, 9.0f, true, 40, 9},
      {100, true, 40, 999, 10.0f, true, 40, 10},  {50, false, 999, 3, 5.0f, true, 999, 3},
      {100, false, 40, 2, 10.0f, false, 10, 2},   {100, false, 9, 999, 10.0f, false, 9, 999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << " %" << (c.grace ? " with the grace" : "") << ", best " << c.bestBefore
                                    << ", assisted best " << c.assistedBefore);
    Restart(engine().config());
    StartLevel(kCourse, 0, [&] {
      game::AssistOptions::SetGameSpeed(c.speed);
      game::AssistOptions::SetLedgeGrace(c.grace);
      record().levelsTime[0] = c.bestBefore;
      record().levelsAssistedTime[0] = c.assistedBefore;
      record().levelsDeaths[0] = 0;
    });
    water().moveSpeed = 0.0f;
    const float timer = manager().timer;
    const float run = manager().runTimer;
    RunFor(10.0);
    EXPECT_NEAR(timer - manager().timer, c.counted, 0.01f);
    EXPECT_NEAR(manager().runTimer - run, c.counted, 0.01f);

    // Across the finish line, then Next on the end screen stores the run.
    Place({30.0f, 2.0f, 0.0f});
    Step(3);
    ASSERT_TRUE(manager().runFinished);
    EXPECT_EQ(manager().runAssisted, c.assisted);
    EXPECT_EQ(record().levelsTime[0], c.best);
    EXPECT_EQ(record().levelsAssistedTime[0], c.assistedBest);
    // Recorded as usual otherwise: completed, the next level open, the medal for no death.
    EXPECT_EQ(record().levelsData[0], 2);
    EXPECT_EQ(record().levelsData[1], 1);
    EXPECT_TRUE(record().levelsSkulls[0]);
    RunFor(1.0);
    Tap("Canvas/CompletedPanel/NextButton");
    RunFor(1.5);

    // What a new start of the game reads back from the store.
    Restart(engine().config());
    engine().LoadSceneNow(0);
    EXPECT_EQ(record().levelsTime[0], c.best);
    EXPECT_EQ(record().levelsAssistedTime[0], c.assistedBest);
    EXPECT_EQ(record().levelsData[0], 1) << "the first slot is always open again";
  }
}

}  // namespace
