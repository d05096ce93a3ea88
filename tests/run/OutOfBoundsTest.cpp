// A character that leaves the course dies as in the water: once it is more than 30 units below
// the course's lowest solid collider, or more than 40 units outside its solid colliders across.
// The flat course's ground spans x and z from -100 to 100 and y from -2 to 0, so the lines are
// y = -32 and x, z = +-140.
#include <gtest/gtest.h>

#include "run/LevelFixture.h"
#include "water/Water.h"

namespace {

// The first respawn point is where the character starts, above the middle of the ground.
const glm::vec3 kStart{0.0f, 1.5f, 0.0f};

class OutOfBoundsTest : public gametest::LevelTest {
 protected:
  // Starts the level, lets it settle and puts the character at `at`, at rest.
  void PlaceAfterStart(const glm::vec3& at, const std::string& course = gametest::kFlatCourse) {
    Restart(engine().config());
    StartLevel(course);
    RunFor(0.5);
    TakeClips();
    Place(at);
  }
  // One fixed step, in which the character has moved by a hundredth of a unit at most.
  void OneStep() { Step(1, 0.02); }
  // Back at the respawn point, or settled on the ground under it.
  bool AtStart() {
    const glm::vec3 p = playerObject().transform().position();
    return glm::distance(glm::vec2(p.x, p.z), glm::vec2(kStart.x, kStart.z)) < 0.1f && p.y > 0.9f && p.y <= kStart.y;
  }
};

TEST_F(OutOfBoundsTest, PastALineTheCharacterDiesWithTheWatersSoundAndIsBroughtBack) {
  const struct {
    glm::vec3 at;
    bool dies;
  } cases[] = {
      {{0.0f, -31.9f, 0.0f}, false},   {{0.0f, -32.1f, 0.0f}, true},    {{139.9f, 5.0f, 0.0f}, false},
      {{140.1f, 5.0f, 0.0f}, true},    {{-139.9f, 5.0f, 0.0f}, false},  {{-140.1f, 5.0f, 0.0f}, true},
      {{0.0f, 5.0f, 139.9f}, false},   {{0.0f, 5.0f, 140.1f}, true},    {{0.0f, 5.0f, -140.1f}, true},
      {{139.9f, -31.9f, -139.9f}, false}, {{0.0f, 500.0f, 0.0f}, false}, {{-140.1f, -32.1f, 140.1f}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y << ", " << c.at.z);
    PlaceAfterStart(c.at);
    body().velocity = {3.0f, -4.0f, 0.0f};
    OneStep();
    EXPECT_EQ(player().numDeaths, c.dies ? 1 : 0);
    EXPECT_EQ(TakeClips(), c.dies ? std::vector<std::string>{"splash"} : std::vector<std::string>{});
    if (!c.dies) continue;
    EXPECT_EQ(body().velocity, glm::vec3(0.0f)) << "stopped where it died, as the water stops it";
    RunFor(0.2);
    EXPECT_TRUE(AtStart()) << playerObject().transform().position().y;
    EXPECT_EQ(player().numDeaths, 1);
  }
}

// The death sequence holds the character where it died until the respawn: that is one death,
// not one a step. Back on the course the rule is armed again.
TEST_F(OutOfBoundsTest, OneTimeOutOfBoundsIsOneDeath) {
  PlaceAfterStart({0.0f, 5.0f, 300.0f});
  RunFor(0.1);
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_GT(playerObject().transform().position().z, 299.0f) << "still out, waiting for the respawn";
  RunFor(0.3);
  EXPECT_TRUE(AtStart());
  EXPECT_EQ(player().numDeaths, 1);
  Place({0.0f, -200.0f, 0.0f});
  RunFor(0.3);
  EXPECT_EQ(player().numDeaths, 2);
}

// A character already dying in the water, carried on out of the course by the stick held until
// its respawn, dies the once.
TEST_F(OutOfBoundsTest, ACharacterAlreadyDyingIsNotKilledAgain) {
  PlaceAfterStart({0.0f, 5.0f, 139.0f});
  Object("Water").GetComponent<game::Water>()->StartRoutine(manager().PlayerDeath());
  Step(1, 0.02);
  EXPECT_EQ(player().numDeaths, 1);
  Place({0.0f, 5.0f, 141.0f});
  RunFor(0.1);
  EXPECT_EQ(player().numDeaths, 1) << "out of bounds while dying";
  RunFor(0.2);
  EXPECT_TRUE(AtStart());
  // Once back, the rule holds again.
  Place({0.0f, 5.0f, 141.0f});
  OneStep();
  EXPECT_EQ(player().numDeaths, 2);
}

// What the course is made of now counts: a piece that has carried its rider past the course as
// built still holds it. Debris moved by the physics and trigger volumes are not the course.
TEST_F(OutOfBoundsTest, ARiderOfAPieceThatWentPastTheCourseLives) {
  const struct {
    const char* what;
    const char* piece;
    bool dies;
  } cases[] = {
      {"a lift", R"({"name": "Piece", "position": [50, 5, 0], "scale": [6, 1, 6],
         "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]})", false},
      {"a crate the physics moves", R"({"name": "Piece", "position": [50, 5, 0], "scale": [6, 1, 6], "tag": "Obstacle",
         "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1, 1, 1]}]})", true},
      {"a trigger volume", R"({"name": "Piece", "position": [50, 5, 0], "scale": [6, 1, 6],
         "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true}]})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string course = std::string(R"({"name": "Flat", "children": [
      {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200],
       "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}, )") + c.piece + "]}";
    PlaceAfterStart({50.0f, 7.0f, 0.0f}, course);
    // Down past the line under the ground, with the character on top.
    Object("Flat/Piece").transform().SetPosition({50.0f, -60.0f, 0.0f});
    Place({50.0f, -58.4f, 0.0f});
    RunFor(0.5);
    EXPECT_EQ(player().numDeaths, c.dies ? 1 : 0);
  }
}

// A run that has timed out holds the character where it stopped, in the air or not; the revive
// brings it back.
TEST_F(OutOfBoundsTest, NoDeathAfterTheRunHasTimedOut) {
  PlaceAfterStart({0.0f, 5.0f, 0.0f});
  manager().timer = 0.0f;
  Step();
  ASSERT_TRUE(manager().timeOut);
  Place({0.0f, -100.0f, 0.0f});
  RunFor(1.0);
  EXPECT_EQ(player().numDeaths, 0);
}

}  // namespace
