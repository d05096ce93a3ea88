// Random play: seeded stick and jump input, as a restless player gives it, on the first course
// for a minute of game time per run and on every listed course for shorter runs. Every frame the
// character's pose and velocity are finite; it is never left deep under the water's surface, nor
// falling below the course's lowest solid collider, for longer than the death sequence takes to
// bring it back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "CourseReplay.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Joystick.h"
#include "run/LevelFixture.h"

namespace levels {
// A failing case names its course.
void PrintTo(const Course& course, std::ostream* out) { *out << course.name << " (slot " << course.slot << ")"; }
}  // namespace levels

namespace {

constexpr double kDt = 1.0 / 60.0;
// Below the surface by more than this counts as under water.
constexpr float kDeepBelowSurface = 3.0f;
// From the first touch to the respawn and the trail coming back.
constexpr double kDeathSequenceSeconds = 1.125;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A new stick every quarter to one second: a fifth of the time let go, otherwise any direction
// at any deflection; a jump on about one frame in thirty.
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

struct SoakStats {
  int runs = 0;
  int frames = 0;
  int deaths = 0;
  float worstDepth = -1e9f;
  double longestUnder = 0.0;
  double longestBelowFloor = 0.0;
};

class SoakTest : public gametest::LevelTest {
 protected:
  // The water's top face: its box is as tall as the object's scale.
  float WaterSurface() {
    const platform::Transform& t = Object("Water").transform();
    return t.position().y + t.lossyScale().y / 2.0f;
  }

  // The bottom of the lowest solid collider of the course as it was built.
  float CourseFloor(const std::string& root) {
    float floor = INFINITY;
    std::vector<const platform::Transform*> open{&Object(root).transform()};
    while (!open.empty()) {
      const platform::Transform* t = open.back();
      open.pop_back();
      for (const platform::Collider* c : t->gameObject().GetComponents<platform::Collider>()) {
        if (!c->isTrigger) floor = std::min(floor, c->worldBounds().min.y);
      }
      open.insert(open.end(), t->children().begin(), t->children().end());
    }
    return floor;
  }

  // One seeded run of at most `frames` frames; a failed check ends it.
  void SoakRun(const std::string& course, int slot, unsigned seed, int frames, SoakStats& stats) {
    Restart(engine().config());
    const std::string text = ShippedCourse(course);
    StartLevel(text, slot);
    const float floor = CourseFloor(nlohmann::json::parse(text).at("name").get<std::string>());
    RandomPlayer random(seed);
    double under = 0.0;
    double below = 0.0;
    for (int frame = 0; frame < frames; ++frame, ++stats.frames) {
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
      stats.worstDepth = std::max(stats.worstDepth, depth);
      under = depth > kDeepBelowSurface ? under + kDt : 0.0;
      // A jump below the floor (the character's own, or a pad's) starts the clock again.
      below = p.y < floor && body().velocity.y <= 0.0f ? below + kDt : 0.0;
      stats.longestUnder = std::max(stats.longestUnder, under);
      stats.longestBelowFloor = std::max(stats.longestBelowFloor, below);
      ASSERT_LE(under, kDeathSequenceSeconds) << "frame " << frame << " at " << p.y << ", water " << WaterSurface();
      ASSERT_LE(below, kDeathSequenceSeconds) << "frame " << frame << " at " << p.y << ", floor " << floor;
    }
    stats.deaths += player().numDeaths;
    ++stats.runs;
  }

  // Runs seeded `firstSeed`, `firstSeed` + 1, ...
  void Soak(const std::string& course, int slot, unsigned firstSeed, int runs, int frames, SoakStats& stats) {
    for (unsigned seed = firstSeed; seed < firstSeed + static_cast<unsigned>(runs); ++seed) {
      SCOPED_TRACE(testing::Message() << course << ", seed " << seed);
      ASSERT_NO_FATAL_FAILURE(SoakRun(course, slot, seed, frames, stats));
    }
    std::printf("soak %s: %d runs, %d frames, %d deaths, deepest %.2f under the surface, %.3f s at most under, "
                "%.3f s at most below the floor\n",
                course.c_str(), stats.runs, stats.frames, stats.deaths, stats.worstDepth, stats.longestUnder,
                stats.longestBelowFloor);
  }
};

TEST_F(SoakTest, RandomInputNeverLeavesTheCharacterUnderWaterOrItsStateBroken) {
  constexpr int kRuns = 6;
  SoakStats stats;
  Soak("FirstClimb", 0, 0, kRuns, 3600, stats);
  // The runs did go into the water; otherwise they would prove nothing.
  EXPECT_GT(stats.deaths, kRuns);
}

class EveryCourseSoakTest : public SoakTest, public testing::WithParamInterface<levels::Course> {};

// Half a minute of game time per run, two seeds of the course's own: off every side of every
// course, including the one whose water is sent away, the character comes back.
TEST_P(EveryCourseSoakTest, RandomInputNeverLeavesTheCharacterBelowTheCourse) {
  const levels::Course& course = GetParam();
  SoakStats stats;
  Soak(course.name, course.slot, 1000u + 2u * static_cast<unsigned>(course.slot), 2, 1800, stats);
  EXPECT_GT(stats.deaths, 0) << "the runs never left the course, so they prove nothing";
}

INSTANTIATE_TEST_SUITE_P(Listed, EveryCourseSoakTest, testing::ValuesIn(levels::ListedCourses(TC_ASSETS_DIR)),
                         [](const testing::TestParamInfo<levels::Course>& info) { return info.param.name; });

}  // namespace
