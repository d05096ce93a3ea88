// Random play of the first course: seeded stick and jump input for a minute of game time per
// run, as a restless player gives it. Every frame the character's pose and velocity are finite,
// and it is never left deep under the water's surface for longer than the death sequence takes
// to bring it back.
#include <cmath>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/ui/Joystick.h"
#include "run/LevelFixture.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kRuns = 6;
constexpr int kFramesPerRun = 3600;
// Below the surface by more than this counts as under water.
constexpr float kDeepBelowSurface = 3.0f;
// From the first touch to the respawn and the trail coming back.
constexpr double kDeathSequenceSeconds = 1.125;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class SoakTest : public gametest::LevelTest {
 protected:
  // The water's top face: its box is as tall as the object's scale.
  float WaterSurface() {
    const platform::Transform& t = Object("Water").transform();
    return t.position().y + t.lossyScale().y / 2.0f;
  }

  // A new stick every quarter to one second: a fifth of the time let go, otherwise any
  // direction at any deflection; a jump on about one frame in thirty.
  struct RandomPlayer {
    explicit RandomPlayer(unsigned seed) : rng(seed) {}
    std::mt19937 rng;
    int framesLeft = 0;
    glm::vec2 stick{0.0f};
    bool Jump() { return std::uniform_int_distribution<int>(0, 29)(rng) == 0; }
    glm::vec2 Stick() {
      if (framesLeft-- > 0) return stick;
      framesLeft = std::uniform_int_distribution<int>(15, 60)(rng);
      if (std::uniform_int_distribution<int>(0, 4)(rng) == 0) return stick = glm::vec2(0.0f);
      const float angle = std::uniform_real_distribution<float>(0.0f, 6.2831853f)(rng);
      const float length = std::uniform_real_distribution<float>(0.1f, 1.0f)(rng);
      return stick = glm::vec2(std::cos(angle), std::sin(angle)) * length;
    }
  };
};

TEST_F(SoakTest, RandomInputNeverLeavesTheCharacterUnderWaterOrItsStateBroken) {
  int deaths = 0;
  int frames = 0;
  float worstDepth = -1e9f;
  double longestUnder = 0.0;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(testing::Message() << "seed " << run);
    Restart(engine().config());
    StartLevel(ShippedCourse("FirstClimb"));
    RandomPlayer random(static_cast<unsigned>(run));
    double under = 0.0;
    for (int frame = 0; frame < kFramesPerRun; ++frame, ++frames) {
      // A time-out freezes the run; the one revive of the run carries on, the second ends it.
      if (manager().timeOut) {
        if (manager().playerRevived) break;
        manager().RevivePlayer();
      }
      player().joystickSelected->SetScriptedInput(random.Stick());
      if (random.Jump()) input().SimulateKeyPress("space");
      Step(1, kDt);
      const glm::vec3 p = playerObject().transform().position();
      ASSERT_TRUE(Finite(p)) << "frame " << frame;
      ASSERT_TRUE(Finite(body().velocity)) << "frame " << frame;
      const float depth = WaterSurface() - p.y;
      worstDepth = std::max(worstDepth, depth);
      under = depth > kDeepBelowSurface ? under + kDt : 0.0;
      longestUnder = std::max(longestUnder, under);
      ASSERT_LE(under, kDeathSequenceSeconds) << "frame " << frame << " at " << p.y << ", water " << WaterSurface();
    }
    deaths += player().numDeaths;
  }
  // The runs did go into the water; otherwise they would prove nothing.
  EXPECT_GT(deaths, kRuns);
  std::printf("soak: %d runs, %d frames, %d deaths, deepest %.2f units under the surface, %.3f s at most under\n",
              kRuns, frames, deaths, worstDepth, longestUnder);
}

}  // namespace
