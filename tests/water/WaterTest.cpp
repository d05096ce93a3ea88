// The rising water, checkpoints, water-level triggers, waterfalls and the avalanche set-up, in
// the shipped level scene on small courses.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/data/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WaypointMover.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "run/LevelFixture.h"
#include "water/CheckPoint.h"
#include "water/Waterfall.h"
#include "support/FieldCheck.h"

namespace {

// Length of one Step() without arguments, and so the unit of the frame sums in these tests. Calls
// such as Step(2, 0.02) pass their own frame count and length.
constexpr double kDt = 1.0 / 60.0;

// The extra text must be empty or begin with a comma, because it lands right after the first child
// of the list. The ground box is centred at y -1 and is 2 high, so its top is at y 0.
std::string Course(const std::string& extra) {
  return R"({"name": "Course", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]})" +
         extra + "]}";
}

class WaterTest : public gametest::LevelTest {
 protected:
  // Returned by value, so a position kept before a Step stays unchanged for the comparison after
  // it.
  glm::vec3 waterAt() { return water().transform().position(); }
  platform::Collider& playerCollider() { return On<platform::Collider>("PlayerPrefab"); }
  // The input stays in force over the following frames until the next call, so a test that steers
  // sends zero before it checks where the character came to rest.
  void Stick(glm::vec2 v) { player().joystickSelected->SetScriptedInput(v); }
};

// The water starts with a speed of 5, so a tenth of it over 10 seconds gives the expected rise of
// 5 units. The character is moved sideways first, which makes the x and z checks prove that the
// water follows.
TEST_F(WaterTest, ClimbsAtATenthOfItsSpeedUnderTheCharacter) {
  StartLevel();
  const float start = waterAt().y;
  Place({7.0f, 1.0f, -3.0f});
  RunFor(10.0);
  EXPECT_NEAR(waterAt().y - start, 5.0f, 1e-3);
  EXPECT_FLOAT_EQ(waterAt().x, playerObject().transform().position().x);
  EXPECT_FLOAT_EQ(waterAt().z, playerObject().transform().position().z);
  // Speed 0 holds the height but keeps following.
  water().moveSpeed = 0.0f;
  const float held = waterAt().y;
  Place({-12.0f, 1.0f, 4.0f});
  RunFor(1.0);
  EXPECT_FLOAT_EQ(waterAt().y, held);
  EXPECT_FLOAT_EQ(waterAt().x, -12.0f);
}

// RePosition suspends the normal climb: shouldMove stays false while the water glides and turns
// true on arrival.
TEST_F(WaterTest, GlidesToItsTargetAndResumesWithoutSnapping) {
  StartLevel();
  const glm::vec3 from = waterAt();
  const glm::vec3 target = from + glm::vec3(10.0f, -10.0f, 0.0f);
  water().RePosition(target);
  Step();
  // Each frame closes 5 * kDt, a twelfth, of the remaining way. From a target 10 to the side and
  // 10 down, the first frame covers about 0.83 on both axes.
  const glm::vec3 firstStep = from + (target - from) * float(5.0 * kDt);
  EXPECT_NEAR(glm::distance(waterAt(), firstStep), 0.0f, 1e-3);
  int frames = 0;
  while (!water().shouldMove && frames++ < 600) Step();
  // The glide ends within 0.2 units of the target, not on it. A distance of exactly 0 would mean
  // that the water had snapped there.
  const float left = glm::distance(waterAt(), target);
  EXPECT_LE(left, 0.2f);
  EXPECT_GT(left, 0.0f);
  const float reached = waterAt().y;
  Step();
  EXPECT_FLOAT_EQ(waterAt().x, playerObject().transform().position().x);
  // The climb goes on from the height that was reached, not from the target's height: one frame
  // adds 0.5 / 60, about 0.008 units.
  EXPECT_NEAR(waterAt().y, reached + 0.5f * float(kDt), 1e-4);
}

// An offset of 0.15 is already inside the 0.2 arrival distance. The single frame only hands
// control back to the climb; the water neither glides nor rises in it, hence the exact comparison.
TEST_F(WaterTest, TargetWithinReachEndsTheGlideAtOnce) {
  StartLevel();
  const glm::vec3 from = waterAt();
  water().RePosition(from + glm::vec3(0.15f, 0.0f, 0.0f));
  Step();
  EXPECT_TRUE(water().shouldMove);
  EXPECT_EQ(waterAt(), from);
}

// Falling in, or standing still while the water climbs over the character; a water switched off
// (as some levels do) no longer moves but still kills.
TEST_F(WaterTest, TouchingTheWaterKillsWithItsSound) {
  const struct {
    const char* how;
    bool fallIn;
    bool switchedOff;
  } cases[] = {{"falls in", true, false}, {"is overtaken", false, false}, {"falls into still water", true, true}};
  for (const auto& c : cases) {
    // A fresh start per case puts the death count back to zero and undoes the switched-off water
    // of the case before.
    Restart(engine().config());
    StartLevel();
    RunFor(0.5);
    // Drops the clips played while the level came up, so that the list checked below can only hold
    // what the touch itself played.
    TakeClips();
    water().SetEnabled(!c.switchedOff);
    if (c.fallIn) {
      // The character is put inside the volume with a sideways and a downward speed, so contact
      // comes from its own placing and not from the water's climb.
      Place(waterAt());
      body().velocity = {3.0f, -20.0f, 0.0f};
      Step(2, 0.02);
    } else {
      water().transform().SetPosition({0.0f, -3.0f, 0.0f});
      // At half a unit per second, 240 frames let the water climb at most 2 units. It has to reach
      // the standing character within that distance.
      for (int frame = 0; frame < 240 && player().numDeaths == 0; ++frame) Step();
      // Proves that the water had climbed by the time of the kill, so the contact was not simply
      // caused by placing it at -3.
      EXPECT_GT(waterAt().y, -3.0f) << c.how;
    }
    EXPECT_EQ(player().numDeaths, 1) << c.how;
    EXPECT_EQ(TakeClips(), std::vector<std::string>{"splash"}) << c.how;
    RunFor(0.2);
    EXPECT_NEAR(playerObject().transform().position().x, manager().spawnpoint.x, 1e-4) << c.how;
    // Counted again after the respawn: one touch must cost one death, even though the character
    // was inside the volume for more than one step.
    EXPECT_EQ(player().numDeaths, 1) << c.how;
  }
}

// Walked off the start platform with the stick held the whole way down, as a player does: the
// water takes the character while it is still moving sideways.
TEST_F(WaterTest, SteeredOffTheStartPlatformTheCharacterDiesInTheWater) {
  // Covers full and very light tilts in several directions, since a slow walk leaves the platform
  // at another place and speed than a fast one.
  const glm::vec2 sticks[] = {{0.1f, 0.1f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {-0.7f, 0.7f}, {0.3f, 0.0f}};
  for (const glm::vec2& stick : sticks) {
    SCOPED_TRACE(testing::Message() << "stick " << stick.x << "," << stick.y);
    Restart(engine().config());
    StartLevel(ShippedCourse("FirstClimb"));
    RunFor(1.0);
    Stick(stick);
    // Starts far above any real height, so the first frame's position always replaces it.
    float lowest = 1e9f;
    // The limit of 900 frames, 15 seconds, makes a missed kill fail on the death count instead of
    // looping forever.
    for (int frame = 0; frame < 900 && player().numDeaths == 0; ++frame) {
      Step();
      lowest = std::min(lowest, playerObject().transform().position().y);
    }
    EXPECT_EQ(player().numDeaths, 1);
    // Taken at the surface, not after sinking through the 4-unit-deep volume.
    EXPECT_GT(lowest, waterAt().y - 4.0f);
    // Without this the held stick would walk the character away from the spawn point before the
    // distance is measured.
    Stick({0.0f, 0.0f});
    RunFor(0.2);
    EXPECT_LT(glm::distance(playerObject().transform().position(), manager().spawnpoint), 2.0f);
  }
}

// With no checkpoint touched, the water is sent 20 units below the respawn point: 100 becomes 80.
// The ledge's top is at y 99, so the respawned character has something to stand on up there.
TEST_F(WaterTest, RespawnSendsTheWaterBelowTheRespawnPoint) {
  StartLevel(Course(R"(, {"name": "Ledge", "position": [10, 98, 5], "scale": [10, 2, 10],
                      "components": [{"type": "BoxCollider"}]})"));
  manager().spawnpoint = {10.0f, 100.0f, 5.0f};
  // PlayerDeath is a routine, and the water merely hosts it here. This runs a death without any
  // contact, so the water's position plays no part in causing it.
  water().StartRoutine(manager().PlayerDeath());
  RunFor(0.15);
  EXPECT_EQ(water().targetPos, glm::vec3(10.0f, 80.0f, 5.0f));
  int frames = 0;
  while (!water().shouldMove && frames++ < 900) Step();
  EXPECT_LE(glm::distance(waterAt(), glm::vec3(10.0f, 80.0f, 5.0f)), 0.2f);
  RunFor(2.0);
  // The glide comes from below and may stop up to 0.2 short, at 79.8. Two seconds of climbing add
  // 1 unit, which brings it past 80 and shows that the climb has resumed.
  EXPECT_GT(waterAt().y, 80.0f);
  EXPECT_EQ(player().numDeaths, 1);
}

// Both bodies float in the water at y -22 without gravity, well away from the character. They
// differ in the Obstacle tag, and only the tagged one is removed.
TEST_F(WaterTest, DebrisSinksAfterOneAndAHalfSeconds) {
  StartLevel(Course(R"(, {"name": "Crate", "tag": "Obstacle", "position": [30, -22, 0],
                      "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},
                    {"name": "Log", "position": [-30, -22, 0],
                      "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]})"));
  // The two waits bracket the delay: at 1.3 seconds the crate must still exist, at 1.7 it must be
  // gone.
  RunFor(1.3);
  EXPECT_NE(engine().FindByPath("Course/Crate"), nullptr);
  RunFor(0.4);
  EXPECT_EQ(engine().FindByPath("Course/Crate"), nullptr);
  EXPECT_NE(engine().FindByPath("Course/Log"), nullptr);
  EXPECT_EQ(player().numDeaths, 0);
}

class CheckPointTest : public WaterTest {
 protected:
  // The argument is the inside of a JSON object, written as "Component.field": value pairs, which
  // override the prefab's own values for this one flag.
  void StartWithCheckPoint(const std::string& set) {
    StartLevel(Course(R"(, {"prefab": "prefabs/CheckPoint.json", "name": "Flag", "position": [20, 0, 0],
                          "set": {)" + set + "}}"));
  }
  game::CheckPoint& checkPoint() { return On<game::CheckPoint>("Course/Flag"); }
  glm::vec3 wayPoint() { return Object("Course/Flag/WayPoint").transform().position(); }
};

// Goes through real physics contact, unlike the tests that call OnTriggerEnter directly, so it
// also covers the flag's collider and the effects that follow in the next frame.
TEST_F(CheckPointTest, FirstTouchMovesTheRunOnAndSpendsTheFlag) {
  StartWithCheckPoint(R"("CheckPoint.waterInt": 12)");
  RunFor(0.5);
  TakeClips();
  manager().timer = 50.0f;
  player().starCoinPicked = true;
  Place(Object("Course/Flag").transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
  Step(2, 0.02);
  // The switched-off collider is what makes the flag work only once; a later pass produces no
  // contact at all.
  EXPECT_FALSE(On<platform::Collider>("Course/Flag").enabled());
  EXPECT_EQ(manager().spawnpoint, wayPoint());
  EXPECT_EQ(On<platform::Text>("LevelCheck/Banner").text, "CheckPoint!");
  EXPECT_EQ(On<platform::Animator>("LevelCheck").currentState(), "LevelCheck");
  EXPECT_EQ(On<platform::Animator>("Course/Flag").currentState(), "CheckFlagAnim");
  EXPECT_TRUE(player().starCoinSecured);
  // The water is sent below the way point by the depth set on this flag, 12, instead of the usual
  // 20.
  EXPECT_EQ(water().targetPos, wayPoint() - glm::vec3(0.0f, 12.0f, 0.0f));
  EXPECT_FLOAT_EQ(manager().waterRepInt, 12.0f);
  // Capped in the frame of the touch, then counted down by the second frame.
  EXPECT_NEAR(manager().timer, 60.0f - 0.02f, 1e-4);
  bool loud = false;
  // Searches the full play record because the volume matters too, and TakeClips gives only names.
  // Other clips may have been played as well, so one match is enough.
  for (const auto& r : audio().played()) loud = loud || (r.clip == "checkpoint" && r.volumeScale == 0.85f);
  EXPECT_TRUE(loud);
  // Spent: leaving and coming back changes nothing.
  manager().spawnpoint = glm::vec3(0.0f);
  Place({0.0f, 1.0f, 0.0f});
  Step(5, 0.02);
  Place(Object("Course/Flag").transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
  Step(5, 0.02);
  // Zero serves as a marker: a second touch would have overwritten it with the way point.
  EXPECT_EQ(manager().spawnpoint, glm::vec3(0.0f));
}

// A level without the banner: the checkpoint fails where it needs it, with an error naming it,
// and the run goes on.
TEST_F(CheckPointTest, WithoutTheBannerTheTouchFailsThereAndTheRunGoesOn) {
  StartWithCheckPoint(R"("CheckPoint.waterSpeed": 5)");
  engine().Destroy(&Object("LevelCheck"));
  RunFor(0.5);
  // Empties the log first, so an error found afterwards must come from the touch.
  platform::Log::TakeCaptured();
  Place(Object("Course/Flag").transform().position() + glm::vec3(0.0f, 1.0f, 0.0f));
  Step(2, 0.02);
  bool named = false;
  for (const auto& line : platform::Log::TakeCaptured()) {
    named = named || (line.level == platform::LogLevel::Error && line.text.find("LevelCheck") != std::string::npos);
  }
  EXPECT_TRUE(named);
  // The spawn point is set before the banner is needed, so the failure does not cost the player
  // the checkpoint.
  EXPECT_EQ(manager().spawnpoint, wayPoint());
  const float timer = manager().timer;
  RunFor(0.5);
  EXPECT_LT(manager().timer, timer);
}

// A direct call leaves no frame between the gain and the check, so the uncapped 65 can be seen.
// The next frame cuts it to 60, while 30 + 15 = 45 is under the cap and just loses one frame of
// time.
TEST_F(CheckPointTest, TimerGainsFifteenCappedOnTheNextFrame) {
  StartWithCheckPoint(R"("CheckPoint.waterSpeed": 5)");
  const struct {
    float before, during, after;
  } cases[] = {{50.0f, 65.0f, 60.0f}, {30.0f, 45.0f, 45.0f - float(kDt)}};
  for (const auto& c : cases) {
    // The first case has spent the flag, so its collider is switched on again for the next one.
    On<platform::Collider>("Course/Flag").SetEnabled(true);
    manager().timer = c.before;
    checkPoint().OnTriggerEnter(playerCollider());
    EXPECT_FLOAT_EQ(manager().timer, c.during);
    Step();
    EXPECT_NEAR(manager().timer, c.after, 1e-4);
  }
}

// A speed of 0 on the flag means the default of 5, which is also written back into the flag.
// Without changeSide the camera's z offset becomes 77 whatever it was; with it, 30 is added, so 40
// gives 70 and 77 gives 107.
TEST_F(CheckPointTest, WaterSpeedAndCameraOffsetRules) {
  const struct {
    float waterSpeed;
    bool changeSide;
    float offsetBefore;
    float speedAfter;
    float offsetAfter;
  } cases[] = {{0.0f, false, 40.0f, 5.0f, 77.0f}, {8.0f, false, 90.0f, 8.0f, 77.0f},
               {5.0f, true, 40.0f, 5.0f, 70.0f},  {5.0f, true, 77.0f, 5.0f, 107.0f}};
  for (const auto& c : cases) {
    // The touch changes the flag, the water and the camera, so each row needs a new level, loaded
    // with its own values.
    Restart(engine().config());
    StartWithCheckPoint(R"("CheckPoint.waterSpeed": )" + std::to_string(c.waterSpeed) +
                        R"(, "CheckPoint.changeSide": )" + (c.changeSide ? "true" : "false"));
    follower().target_Offset.z = c.offsetBefore;
    // Only z may change; x and y are taken from before the touch to prove that they are left
    // alone.
    const glm::vec3 kept = follower().target_Offset;
    checkPoint().OnTriggerEnter(playerCollider());
    EXPECT_FLOAT_EQ(water().moveSpeed, c.speedAfter);
    EXPECT_FLOAT_EQ(checkPoint().waterSpeed, c.speedAfter);
    EXPECT_EQ(follower().target_Offset, glm::vec3(kept.x, kept.y, c.offsetAfter));
    EXPECT_EQ(manager().camOffset, follower().target_Offset);
  }
}

// Star coin kept by a checkpoint survives a death; one picked after the last checkpoint does not.
TEST_F(CheckPointTest, StarCoinSecuredOnlyWhenCarriedToTheFlag) {
  StartWithCheckPoint(R"("CheckPoint.waterSpeed": 5)");
  player().starCoinPicked = true;
  checkPoint().OnTriggerEnter(playerCollider());
  // The wait that follows covers the whole respawn, so the coin is checked after everything that
  // could have cleared it.
  water().StartRoutine(manager().PlayerDeath());
  RunFor(1.2);
  EXPECT_TRUE(player().starCoinPicked);

  Restart(engine().config());
  StartWithCheckPoint(R"("CheckPoint.waterSpeed": 5)");
  checkPoint().OnTriggerEnter(playerCollider());
  player().starCoinPicked = true;
  water().StartRoutine(manager().PlayerDeath());
  // Checked without a single Step: the routine runs up to its first wait inside StartRoutine, and
  // the unsecured coin is dropped in that part.
  EXPECT_FALSE(player().starCoinPicked);
}

TEST_F(CheckPointTest, RespawnRestoresTheCheckPointsCameraOffset) {
  StartWithCheckPoint(R"("CheckPoint.waterSpeed": 5)");
  checkPoint().OnTriggerEnter(playerCollider());
  EXPECT_FLOAT_EQ(follower().target_Offset.z, 77.0f);
  // Moves the camera as a later turn would, from 77 to 107, so the respawn has something to undo.
  follower().target_Offset.z += 30.0f;
  water().StartRoutine(manager().PlayerDeath());
  RunFor(1.2);
  EXPECT_FLOAT_EQ(follower().target_Offset.z, 77.0f);
  EXPECT_EQ(playerObject().transform().position().x, wayPoint().x);
}

// Unlike a checkpoint, this trigger is not spent. The speed is set to 3 before each entry, so the
// 12 must come from that entry and not from the one before.
TEST_F(WaterTest, WaterLevelSetsTheSpeedOnEveryEntryUntilADeath) {
  StartLevel(Course(R"(, {"prefab": "prefabs/WaterLevel.json", "name": "Speedup", "position": [20, 0, 0],
                        "set": {"WaterLevel.moveLevel": 12}})"));
  for (int entry = 0; entry < 2; ++entry) {
    water().moveSpeed = 3.0f;
    Place({20.0f, 1.0f, 0.0f});
    Step(3, 0.02);
    EXPECT_FLOAT_EQ(water().moveSpeed, 12.0f) << entry;
    // The character has to leave the trigger, otherwise the second round would not count as a new
    // entry.
    Place({-20.0f, 1.0f, 0.0f});
    Step(3, 0.02);
  }
  water().StartRoutine(manager().PlayerDeath());
  // The speed is back at 5 as soon as the routine is started, before any frame has passed.
  EXPECT_FLOAT_EQ(water().moveSpeed, 5.0f);
}

// The colour is stored in the record before the level starts and is used as an index from zero: 3
// picks the fourth name, "dots".
TEST_F(WaterTest, WaterfallKillsOnContactAndTakesTheWaterColour) {
  StartLevel(gametest::kFlatCourse, 0, [&] { record().waterColor = 3; });
  // A texture of its own per colour, so that the slot read shows.
  auto& mats = manager().waterFallMats;
  const char* names[] = {"checker", "stripes", "noise", "dots", "circle"};
  mats.clear();
  for (const char* name : names) mats.push_back(platform::Texture::Load(name));
  const auto prefab = platform::Prefab::Load("prefabs/Waterfall.json", engine().config().assetsDir);
  // Created only after the list has been refilled, so the waterfall finds the test's textures. The
  // quaternion takes w first, which makes this no rotation.
  engine().Instantiate(*prefab, {20.0f, 15.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
  Step();
  EXPECT_EQ(On<platform::MeshRenderer>("Waterfall").material().GetTexture("scrollTexture")->name(), "dots");
  TakeClips();
  Place({17.0f, 5.0f, 0.0f});
  body().velocity = {30.0f, 0.0f, 0.0f};
  // At 30 units per second a step covers 0.6, so ten steps span 6 units, from x 17 to beyond the
  // waterfall at 20.
  for (int i = 0; i < 10 && player().numDeaths == 0; ++i) Step(1, 0.02);
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"splash"});
}

// A course that puts a waterfall against the start: touched in the steps before its first frame.
TEST_F(WaterTest, WaterfallTouchedBeforeItsFirstFrameStillKills) {
  // Emptied before the start and not after it, so a splash played while the level comes up still
  // counts.
  TakeClips();
  StartLevel(Course(R"(, {"prefab": "prefabs/Waterfall.json", "name": "Fall", "position": [2.5, 5, 0]})"));
  Step(2);
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"splash"});
}

// The first course's water pieces as placed: the first checkpoint, the water-level trigger on
// the turn's way up, the waterfall past the turn's far edge and the second checkpoint.
TEST_F(WaterTest, FirstClimbWaterPiecesCatchTheCharacterWhereTheyStand) {
  StartLevel(ShippedCourse("FirstClimb"));
  // Takes a point on a platform's upper face and sets the character 1 unit above it, then waits
  // for it to land and for triggers there to fire.
  const auto standOn = [&](glm::vec3 top) {
    Place(top + glm::vec3(0.0f, 1.0f, 0.0f));
    RunFor(0.2);
  };
  standOn({-32.0f, 20.0f, 0.0f});
  EXPECT_EQ(manager().spawnpoint, Object("FirstClimb/CheckPoint1/WayPoint").transform().position());
  // This checkpoint leaves the depth at 20, while the second one further down uses 12.
  EXPECT_FLOAT_EQ(water().targetPos.y, manager().spawnpoint.y - 20.0f);
  standOn({0.0f, 28.0f, 0.0f});
  EXPECT_FLOAT_EQ(water().moveSpeed, 10.0f);
  // Running off the turn's platform away from the course ends in the waterfall.
  standOn({32.0f, 36.0f, 0.0f});
  // The camera has turned to the other side here, so its right is the world's -x and a stick to
  // the left runs towards +x. The rest makes no sense otherwise, hence the assert.
  ASSERT_LT(player().mainCam->transform().right().x, -0.9f);
  Stick({-1.0f, 0.0f});
  for (int frame = 0; frame < 60 && player().numDeaths == 0; ++frame) Step();
  Stick({0.0f, 0.0f});
  EXPECT_EQ(player().numDeaths, 1);
  // The platform is at 36, so a death above 30 can only come from the waterfall beside it, not
  // from the rising water below.
  EXPECT_GT(playerObject().transform().position().y, 30.0f) << "caught before the fall";
  RunFor(0.2);
  EXPECT_NEAR(glm::distance(playerObject().transform().position(), manager().spawnpoint), 0.0f, 0.5f);
  standOn({16.0f, 44.0f, 0.0f});
  EXPECT_EQ(manager().spawnpoint, Object("FirstClimb/CheckPoint2/WayPoint").transform().position());
  EXPECT_FLOAT_EQ(water().moveSpeed, 10.0f);
  EXPECT_FLOAT_EQ(water().targetPos.y, manager().spawnpoint.y - 12.0f);
}

// The avalanche start puts the character 250 units up while the course is built; the camera
// keeps the offset the scene was laid out with (12 above, 77 behind) and a respawn restores it.
TEST_F(WaterTest, AvalancheStartKeepsTheCameraOffsetOfTheSceneLayout) {
  // The ledge's top is at y 249, just under the start at 250, and keeps the character from falling
  // while the camera settles.
  StartLevel(R"({"name": "Slope", "children": [{"name": "Set-up", "components": [{"type": "Avalanche"}]},
    {"name": "Ledge", "position": [0, 248, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]}]})");
  const glm::vec3 laidOut{0.0f, 12.0f, 77.0f};
  EXPECT_EQ(follower().target_Offset, laidOut);
  EXPECT_EQ(manager().camOffset, laidOut);
  RunFor(3.0);
  EXPECT_LT(glm::distance(follower().transform().position(), playerObject().transform().position() + laidOut), 2.0f);
  // An offset that differs from the layout's, so that equality after the respawn proves a restore.
  follower().target_Offset = {0.0f, 12.0f, 107.0f};
  water().StartRoutine(manager().PlayerDeath());
  RunFor(1.2);
  EXPECT_EQ(follower().target_Offset, laidOut);
}

// Here the water is parked far away and switched off, and a death must bring back both its place
// and the spike's.
TEST_F(WaterTest, AvalancheSetsUpTheLevelAndResetsTheSpikeOnDeath) {
  StartLevel(R"({"name": "Slope", "children": [
    {"name": "Set-up", "components": [{"type": "Avalanche"}]},
    {"name": "SpikyStart", "position": [97, 285, 0]},
    {"name": "SpikyEnd", "position": [97, 240, 0]},
    {"name": "Spiky", "position": [97, 285, 0], "components": [
      {"type": "WaypointMover", "speed": 20, "loop": false, "waypoints": [{"ref": "SpikyStart"}, {"ref": "SpikyEnd"}]}]}]})");
  EXPECT_EQ(manager().spawnpoint, glm::vec3(0.0f, 250.0f, 0.0f));
  EXPECT_FALSE(water().enabled());
  EXPECT_EQ(waterAt(), glm::vec3(-1000.0f, 0.0f, -193.0f));
  EXPECT_FLOAT_EQ(On<platform::Camera>("Camera").fieldOfView, 24.0f);
  RunFor(1.0);
  EXPECT_EQ(waterAt(), glm::vec3(-1000.0f, 0.0f, -193.0f));

  // Moves the water off its parking place to show that a death puts it back at once, before the
  // next frame.
  water().transform().SetPosition({-1000.0f, 40.0f, -193.0f});
  platform::GameObject& spiky = Object("Slope/Spiky");
  spiky.transform().SetPosition({0.0f, 0.0f, 0.0f});
  water().StartRoutine(manager().PlayerDeath());
  EXPECT_EQ(waterAt(), glm::vec3(-1000.0f, 0.0f, -193.0f));
  int frames = 0;
  // The mover alone cannot satisfy this: at speed 20 it covers about 13 units in 40 frames, and
  // the start is some 300 units away. An exact match therefore means the spike was put back.
  while (spiky.transform().position() != glm::vec3(97.0f, 285.0f, 0.0f) && frames < 40) {
    Step();
    ++frames;
  }
  // Half a second: 30 frames of 1/60, one more when the sum rounds below.
  EXPECT_GE(frames, 30);
  EXPECT_LE(frames, 31);
  // The mover is also aimed at its second way point again, so the spike repeats its run from the
  // start.
  EXPECT_EQ(spiky.GetComponent<platform::WaypointMover>()->targetIndex, 1);

  // Switched off before it ever ran, the parked water still kills, with its sound.
  RunFor(1.0);
  // Deaths have already been counted in this test, so the check below is relative to this number.
  const int deaths = player().numDeaths;
  TakeClips();
  Place(waterAt());
  body().velocity = {0.0f, -20.0f, 0.0f};
  Step(2, 0.02);
  EXPECT_EQ(player().numDeaths, deaths + 1);
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"splash"});
  RunFor(0.2);
  EXPECT_NEAR(glm::distance(playerObject().transform().position(), manager().spawnpoint), 0.0f, 0.5f);
}

}  // namespace

namespace {

// A speed the water cannot climb at, or a depth that would send it above the respawn point
// (where it kills on arrival), is refused by the data check.
TEST(WaterValues, NegativeSpeedsAndDepthsAreRefused) {
  // Each row names a component, a field, the lowest accepted value, a refused one and the message
  // expected for it. Zero has to pass because it has a use: a water speed of 0 holds the height.
  const testsupport::FieldBound rows[] = {
      {"Water", "moveSpeed", "0", "-5", "must be 0 or more, got -5"},
      {"WaterLevel", "moveLevel", "0", "-8", "must be 0 or more, got -8"},
      {"CheckPoint", "waterSpeed", "0", "-6", "must be 0 or more, got -6"},
      {"CheckPoint", "waterInt", "0", "-20", "must be 0 or more, got -20"},
  };
  testsupport::ExpectBounds(rows);
}

}  // namespace
