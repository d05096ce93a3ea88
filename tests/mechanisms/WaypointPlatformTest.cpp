// The waypoint platform with the character aboard: held until a rider comes, its route and
// pauses, stopping in mid-air when the rider jumps off, and its return after a death.
#include <gtest/gtest.h>

#include "platform/animation/Animation.h"
#include "platform/core/Log.h"
#include "mechanisms/ePlatform.h"
#include "MechanismFixture.h"

namespace {

using game::ePlatform;
using mechtest::kFrame;

class WaypointPlatformTest : public mechtest::MechanismTest {
 protected:
  void SetUp() override { StartCourse("waypoint_platforms"); }
  ePlatform& Platform(const std::string& name) { return On<ePlatform>("WaypointPlatforms/" + name); }
  glm::vec3 At(const std::string& name) { return Pos("WaypointPlatforms/" + name); }
  // The crate of the course, put into a platform's rider volume.
  void CrateOn(const std::string& name) {
    Object("WaypointPlatforms/Crate").transform().SetPosition(At(name) + glm::vec3(2.0f, 0.5f, 2.0f));
  }
  // Into the water: the real death sequence runs.
  void Drown() { Place(water().transform().position()); }
};

TEST_F(WaypointPlatformTest, WaitsForTheCharacterThenCarriesItAlongTheRouteWithoutDrift) {
  const glm::vec3 home = At("Lift");
  RunFor(1.0);
  EXPECT_EQ(At("Lift"), home) << "nobody aboard yet";
  DropOn(home, 2.0, 0.3);
  // Released at the first poll after the landing (every 0.2 s), 10 units a second.
  EXPECT_LT(At("Lift").x, home.x);
  EXPECT_GT(At("Lift").x, home.x - 3.0f);
  EXPECT_LT(DriftOn("WaypointPlatforms/Lift", 10.0), 0.05f);
  EXPECT_EQ(player().numDeaths, 0);
}

TEST_F(WaypointPlatformTest, PausesAtEveryWaypointForItsWaitTime) {
  DropOn(At("Lift"), 2.0, 0.3);
  // Out at 20 units from home: about 2 s from the release.
  double reached = -1.0;
  double left = -1.0;
  while (engine().time().realtimeSinceStartup < 8.0 && left < 0.0) {
    Step();
    const bool atEnd = At("Lift") == Pos("WaypointPlatforms/LiftPoints/Out");
    if (atEnd && reached < 0.0) {
      reached = engine().time().realtimeSinceStartup;
      EXPECT_TRUE(Platform("Lift").isWaiting);
      EXPECT_EQ(Platform("Lift").currentWaypointIndex, 1);
    }
    if (!atEnd && reached >= 0.0) left = engine().time().realtimeSinceStartup;
  }
  ASSERT_GT(reached, 0.0);
  ASSERT_GT(left, 0.0);
  EXPECT_NEAR(left - reached, 1.0, 0.05);
  EXPECT_FALSE(Platform("Lift").isWaiting);
}

TEST_F(WaypointPlatformTest, StopsInMidAirWhenTheRiderJumpsOffAndGoesOnWhenItLandsAgain) {
  // The jump from the start platform, for comparison.
  const float fromGround = JumpHeight();
  EXPECT_NEAR(fromGround, 5.92f, 0.1f);
  DropOn(At("Rise"), 2.0, 0.5);
  // Climbing: wait for the middle of the run, then jump straight up.
  ASSERT_TRUE(StepUntil([&] { return At("Rise").y >= 5.0f; }, 3 * 60, kFrame));
  const float midway = At("Rise").y;
  player().Jump();
  RunFor(0.3);
  const glm::vec3 stopped = At("Rise");
  EXPECT_LT(stopped.y, 12.0f);
  EXPECT_GT(stopped.y, midway);
  EXPECT_TRUE(Platform("Rise").triggerArea->empty());
  RunFor(0.3);
  EXPECT_EQ(At("Rise"), stopped) << "stands in mid-air while nobody rides it";
  // The character comes down on it, and it climbs on.
  RunFor(1.0);
  EXPECT_NEAR(PlayerPos().y - At("Rise").y, 1.0f, 0.05f);
  EXPECT_GT(At("Rise").y, stopped.y);
}

TEST_F(WaypointPlatformTest, JumpsOffAMovingPlatformAsHighAsFromTheGround) {
  const float fromGround = JumpHeight();
  DropOn(At("Lift"), 2.0, 0.5);
  ASSERT_LT(At("Lift").x, Pos("WaypointPlatforms/LiftPoints/Home").x) << "under way";
  const float fromLift = JumpHeight();
  EXPECT_NEAR(fromLift, fromGround, 0.05f);
}

TEST_F(WaypointPlatformTest, ReleasedAtOnceItStillNeedsARiderToMove) {
  const glm::vec3 start = At("Rise");
  RunFor(2.0);
  EXPECT_EQ(At("Rise"), start);
  CrateOn("Rise");
  RunFor(0.5);
  EXPECT_GT(At("Rise").y, start.y + 3.0f) << "any body is a rider";
}

TEST_F(WaypointPlatformTest, VisitsItsWaypointsAsACycleInEitherDirection) {
  // Backwards from the first corner: A, C, B, A, C, ...
  CrateOn("Triangle");
  std::vector<int> visited;
  bool wasWaiting = false;
  while (engine().time().realtimeSinceStartup < 12.0 && visited.size() < 6) {
    Step();
    const bool waiting = Platform("Triangle").isWaiting;
    if (waiting && !wasWaiting) visited.push_back(Platform("Triangle").currentWaypointIndex);
    wasWaiting = waiting;
  }
  // Each entry is the next target, chosen on arrival: A reached → C next, C → B, B → A.
  EXPECT_EQ(visited, (std::vector<int>{2, 1, 0, 2, 1, 0}));
}

TEST_F(WaypointPlatformTest, OnTheArrivalStepRidersMoveOnlyAsFarAsThePlatform) {
  CrateOn("Short");
  const glm::vec3 offset = Pos("WaypointPlatforms/Crate") - At("Short");
  RunFor(1.0);
  EXPECT_EQ(At("Short"), Pos("WaypointPlatforms/ShortEnd"));
  const glm::vec3 now = Pos("WaypointPlatforms/Crate") - At("Short");
  EXPECT_NEAR(glm::distance(now, offset), 0.0f, 1e-4f);
  // One way point only: every later step arrives again and pauses again, in place.
  RunFor(2.0);
  EXPECT_EQ(At("Short"), Pos("WaypointPlatforms/ShortEnd"));
  EXPECT_EQ(Platform("Short").currentWaypointIndex, 0);
}

TEST_F(WaypointPlatformTest, GoesBackToItsStartAfterADeathAndWaitsForARiderAgain) {
  const glm::vec3 home = At("Lift");
  DropOn(home, 2.0, 1.0);
  const glm::vec3 away = At("Lift");
  ASSERT_LT(away.x, home.x - 5.0f);
  Drown();
  Step();
  EXPECT_TRUE(On<platform::Animation>("WaypointPlatforms/Lift").IsPlaying("Relocate"));
  RunFor(0.4);
  EXPECT_NE(At("Lift"), home) << "the clip plays where it is";
  RunFor(0.2);
  EXPECT_EQ(At("Lift"), home);
  EXPECT_EQ(player().numDeaths, 1);
  RunFor(2.0);
  EXPECT_EQ(At("Lift"), home) << "holding for a rider again";
  // Released again, it heads for the way point it was approaching.
  EXPECT_EQ(Platform("Lift").currentWaypointIndex, 0);
  DropOn(home, 2.0, 0.5);
  EXPECT_LT(At("Lift").x, home.x);
}

TEST_F(WaypointPlatformTest, ADeathDuringAPauseMeansAFullPauseAfterTheNextRelease) {
  DropOn(At("Lift"), 2.0, 0.3);
  ASSERT_TRUE(StepUntil([&] { return Platform("Lift").isWaiting; }, 5 * 60, kFrame));
  ASSERT_EQ(Platform("Lift").currentWaypointIndex, 1);
  Drown();
  RunFor(0.6);
  EXPECT_EQ(At("Lift"), Pos("WaypointPlatforms/LiftPoints/Home"));
  EXPECT_TRUE(Platform("Lift").isWaiting) << "the routine that ends the pause was stopped";
  DropOn(At("Lift"), 2.0, 0.3);
  const glm::vec3 released = At("Lift");
  RunFor(0.9);
  EXPECT_EQ(At("Lift"), released) << "pausing first";
  // It was heading home, where it already stands: it arrives at once and pauses there again
  // before it goes out to the far end.
  RunFor(1.0);
  EXPECT_EQ(At("Lift"), released);
  RunFor(0.5);
  EXPECT_LT(At("Lift").x, released.x);
}

TEST_F(WaypointPlatformTest, TwoDeathsInQuickSuccessionEachPutItBack) {
  const glm::vec3 home = At("Lift");
  DropOn(home, 2.0, 1.0);
  Drown();
  RunFor(0.3);
  // A second death before the first reset: ridden meanwhile by the crate.
  CrateOn("Lift");
  manager().StartRoutine(manager().PlayerDeath());
  RunFor(0.3);
  EXPECT_EQ(At("Lift"), home);
  RunFor(0.2);
  EXPECT_EQ(At("Lift"), home);
  EXPECT_EQ(player().numDeaths, 2);
}

// A second death while "Relocate" plays brings a second reset half a second after it: put back by
// the first and ridden out again meanwhile, the platform is put back once more.
TEST_F(WaypointPlatformTest, ASecondDeathWhileItRelocatesPutsItBackAgain) {
  const glm::vec3 home = At("Lift");
  DropOn(home, 2.0, 1.0);
  ASSERT_LT(At("Lift").x, home.x - 5.0f);
  manager().StartRoutine(manager().PlayerDeath());
  RunFor(0.3, mechtest::kStep);
  ASSERT_TRUE(On<platform::Animation>("WaypointPlatforms/Lift").IsPlaying("Relocate"));
  manager().StartRoutine(manager().PlayerDeath());
  RunFor(0.22, mechtest::kStep);
  EXPECT_EQ(At("Lift"), home) << "the first death's reset";
  // Released at the poll 0.2 s after the reset.
  CrateOn("Lift");
  RunFor(0.26, mechtest::kStep);
  EXPECT_LT(At("Lift").x, home.x - 0.1f) << "ridden out again";
  // The rider gone, it stands where it is until the reset.
  Object("WaypointPlatforms/Crate").transform().SetPosition({0.0f, 30.0f, 120.0f});
  RunFor(0.08, mechtest::kStep);
  EXPECT_EQ(At("Lift"), home) << "the second death's reset";
  EXPECT_EQ(player().numDeaths, 2);
}

TEST_F(WaypointPlatformTest, WithoutWaypointsItWarnsOnceAndNeverMovesButStillResets) {
  bool warned = false;
  for (const auto& line : platform::Log::TakeCaptured()) {
    warned = warned || line.text == "No waypoints have been assigned to ePlatform 'WaypointPlatforms/Idle'";
  }
  EXPECT_TRUE(warned);
  const glm::vec3 start = At("Idle");
  CrateOn("Idle");
  RunFor(1.0);
  EXPECT_EQ(At("Idle"), start);
  Object("WaypointPlatforms/Idle").transform().SetPosition(start + glm::vec3(0, 5, 0));
  Drown();
  RunFor(0.6);
  EXPECT_EQ(At("Idle"), start);
}

// The way point a platform starts toward must be one of its own: one past either end of the list
// is an error that names the platform, and it starts toward the first; the last is kept.
class WaypointStartTest : public mechtest::MechanismTest {};

TEST_F(WaypointStartTest, AStartIndexOffTheListIsAnErrorAndStartsAtTheFirst) {
  const std::string points = R"([{"ref": "Starts/Points/A"}, {"ref": "Starts/Points/B"}])";
  const auto platform = [&](const std::string& name, int x, int index) {
    return R"({"prefab": "prefabs/ePlatform.json", "name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 20], "set": {"ePlatform.currentWaypointIndex": )" + std::to_string(index) +
           R"(, "ePlatform.waypoints": )" + points + "}}";
  };
  StartLevel(R"({"name": "Starts", "children": [{"prefab": "prefabs/Platform.json", "name": "Start"},
    {"name": "Points", "children": [{"name": "A", "position": [0, 0, 40]}, {"name": "B", "position": [20, 0, 40]}]},
    )" + platform("PastTheEnd", -20, 2) + ", " + platform("BeforeTheFirst", 0, -1) + ", " +
             platform("AtTheLast", 20, 1) + "]}");
  Step();
  EXPECT_EQ(TakeErrors(), (std::vector<std::string>{
                              "ePlatform 'Starts/PastTheEnd': currentWaypointIndex 2 is not a waypoint; starting at 0",
                              "ePlatform 'Starts/BeforeTheFirst': currentWaypointIndex -1 is not a waypoint; starting at 0"}));
  const struct {
    const char* platform;
    int index;
    const char* target;
  } rows[] = {{"PastTheEnd", 0, "Starts/Points/A"}, {"BeforeTheFirst", 0, "Starts/Points/A"}, {"AtTheLast", 1, "Starts/Points/B"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.platform);
    const ePlatform& p = On<ePlatform>(std::string("Starts/") + r.platform);
    EXPECT_EQ(p.currentWaypointIndex, r.index);
    EXPECT_EQ(p.currentWaypoint.get(), &Object(r.target));
  }
}

}  // namespace
