// The cannon and the churro spawner on the projectile course: their rhythm, what they fire and
// how long it lives, the drain that takes only what is tagged "Obstacle", and a paused game
// that fires nothing.
#include <algorithm>

#include <gtest/gtest.h>

#include "MechanismFixture.h"
#include "mechanisms/CannonShoot.h"
#include "mechanisms/ChurroSpawner.h"
#include "mechanisms/Push.h"
#include "platform/animation/Animator.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/ParticleSystem.h"

namespace {

using mechtest::kStep;

class ProjectileTest : public mechtest::MechanismTest {
 protected:
  void SetUp() override {
    // Started by hand, not settled first: the emitters' clocks run from their first frame.
    StartLevel(CourseText("projectile_spawners"));
    built_ = Now();
    // Out of both lines of fire.
    Place({-4.0f, 1.0f, 10.0f});
  }
  double Now() { return engine().time().time; }
  // The live copies of a template, by name.
  std::vector<platform::GameObject*> Live(const std::string& name) {
    std::vector<platform::GameObject*> out;
    for (const auto& o : engine().objects()) {
      if (o->name == name && !o->destroyPending()) out.push_back(o.get());
    }
    return out;
  }
  // Steps single-step frames until a copy named `name` shows that was not there before, for at
  // most `within` seconds of frames; its time, or -1. The newest is then `copy`.
  double NextCopy(const std::string& name, double within) {
    std::vector<platform::Ref<platform::GameObject>> before;
    for (platform::GameObject* o : Live(name)) before.emplace_back(o);
    for (int frame = 0; frame < static_cast<int>(within / kStep + 0.5); ++frame) {
      Step(1, kStep);
      for (platform::GameObject* o : Live(name)) {
        if (std::none_of(before.begin(), before.end(), [&](const auto& r) { return r == o; })) {
          copy.Reset(o);
          return Now();
        }
      }
    }
    return -1.0;
  }
  platform::Ref<platform::GameObject> copy;
  double built_ = 0.0;
};

// The first bullet leaves startWaitTime (0) + waitTime (2) + 0.12 s after the cannon's first
// frame, then one every 2.12 s, each after the firing animation and with a muzzle burst. Turned
// 180° about the vertical, the cannon fires along world +x, at 10 × bulletSpeed (2.5).
TEST_F(ProjectileTest, CannonFiresOnItsRhythmAlongItsNegativeX) {
  auto& anim = On<platform::Animator>("Projectiles/Cannon");
  auto& burst = On<platform::ParticleSystem>("Projectiles/Cannon/MuzzleBurst");
  std::vector<double> shots;
  for (int k = 0; k < 3; ++k) {
    const double at = NextCopy("Bullet", 3.0);
    ASSERT_GT(at, 0.0) << k;
    shots.push_back(at);
    EXPECT_EQ(anim.currentState(), "CannonShotAnim");
    EXPECT_GT(burst.particleCount(), 0);
    platform::GameObject* bullet = copy.get();
    EXPECT_EQ(bullet->transform().parent(), nullptr);
    EXPECT_LT(glm::distance(bullet->transform().position(), Pos("Projectiles/Cannon")), 1e-4f);
    const glm::vec3 v = bullet->RequireComponent<platform::Rigidbody>().velocity;
    EXPECT_NEAR(v.x, 25.0f, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec2(v.y, v.z)), 0.0f, 1e-4f);
  }
  // Its first frame is the one after the course is built; each wait may end a frame late.
  EXPECT_NEAR(shots[0] - built_, 0.02 + 2.12, 0.045);
  EXPECT_NEAR(shots[1] - shots[0], 2.12, 0.045);
  EXPECT_NEAR(shots[2] - shots[1], 2.12, 0.045);
}

// Each bullet is gone destroyTime (3) seconds after it was fired, wherever it has got to.
TEST_F(ProjectileTest, BulletLivesForItsDestroyTime) {
  ASSERT_GT(NextCopy("Bullet", 3.0), 0.0);
  const platform::Ref<platform::GameObject> first = copy;
  RunFor(2.9, kStep);
  EXPECT_TRUE(first);
  RunFor(0.15, kStep);
  EXPECT_FALSE(first);
}

// Released at once, a churro drops for turboWaitTime (1 s) at movSpeed (6) forward plus
// downForce (−20), then rolls straight forward; it carries the spawner's thrust in its bumper.
TEST_F(ProjectileTest, ChurroDropsThenRollsWithTheSpawnersThrust) {
  auto& spawner = On<game::ChurroSpawner>("Projectiles/Churros");
  ASSERT_TRUE(StepUntil([&] { return spawner.current() != nullptr; }, 5));
  const double released = Now();
  platform::GameObject& churro = *spawner.current();
  EXPECT_EQ(churro.transform().parent(), &spawner.transform());
  EXPECT_TRUE(churro.activeInHierarchy());
  EXPECT_LT(glm::distance(churro.transform().position(), spawner.transform().position()), 1e-4f);
  auto& rb = churro.RequireComponent<platform::Rigidbody>();
  EXPECT_LT(glm::distance(rb.velocity, glm::vec3(6.0f, -20.0f, 0.0f)), 1e-4f);
  Step(1, kStep);
  EXPECT_FLOAT_EQ(churro.RequireComponent<game::Push>().thrust, 40.0f);
  // The frame the drop ends, the velocity is set straight forward.
  ASSERT_TRUE(StepUntil([&] { return glm::distance(rb.velocity, glm::vec3(6.0f, 0.0f, 0.0f)) < 1e-4f; }, 80));
  EXPECT_NEAR(Now() - released, 1.0, 0.025);
  const float x = churro.transform().position().x;
  RunFor(1.0, kStep);
  EXPECT_GT(churro.transform().position().x, x + 4.0f);
}

// A churro reaching the drain is gone there, long before its 11 s; the spawner is not put out
// and releases the next one turboWaitTime + waitTime (1 + 3 s) after the first.
TEST_F(ProjectileTest, DrainTakesTheChurroAndTheRhythmGoesOn) {
  auto& spawner = On<game::ChurroSpawner>("Projectiles/Churros");
  ASSERT_TRUE(StepUntil([&] { return spawner.current() != nullptr; }, 5));
  const double released = Now();
  const platform::Ref<platform::GameObject> first(spawner.current());
  ASSERT_TRUE(StepUntil([&] { return !first; }, 250));
  EXPECT_LT(Now() - released, 4.0);
  ASSERT_TRUE(StepUntil([&] { return spawner.current() != nullptr; }, 250));
  EXPECT_NEAR(Now() - released, 4.0, 0.045);
}

// With no speed forward, a churro drops onto the deck under the spawner and stays there, far from
// the drain; it is gone deathTime (10 s) after its drop phase (1 s) has ended.
TEST_F(ProjectileTest, AChurroThatMeetsNoDrainIsGoneAfterItsLifetime) {
  auto& spawner = On<game::ChurroSpawner>("Projectiles/Churros");
  spawner.movSpeed = 0.0f;
  ASSERT_TRUE(StepUntil([&] { return spawner.current() != nullptr; }, 5));
  const platform::Ref<platform::GameObject> churro(spawner.current());
  RunFor(1.0 + 10.0 - 0.05, kStep);
  ASSERT_TRUE(churro);
  EXPECT_NEAR(churro->transform().position().y, 0.65f, 0.01f) << "resting on the deck";
  RunFor(0.1, kStep);
  EXPECT_FALSE(churro);
}

// A spawner's thrust of 0 reaches the churro as 0, which its bumper turns into 100 as it starts.
TEST_F(ProjectileTest, ThrustOfNoughtKnocksBackWithAHundred) {
  auto& spawner = On<game::ChurroSpawner>("Projectiles/Churros");
  spawner.thrust = 0.0f;
  ASSERT_TRUE(StepUntil([&] { return spawner.current() != nullptr; }, 5));
  const platform::Ref<platform::GameObject> first(spawner.current());
  ASSERT_TRUE(StepUntil([&] { return spawner.current() && spawner.current() != first.get(); }, 250));
  EXPECT_FLOAT_EQ(spawner.current()->RequireComponent<game::Push>().thrust, 0.0f);
  Step(1, kStep);
  EXPECT_FLOAT_EQ(spawner.current()->RequireComponent<game::Push>().thrust, 100.0f);
}

// Only what is tagged "Obstacle" goes, projectile or not: a crate so tagged sliding into the
// drain is destroyed, an untagged ball passes through.
TEST_F(ProjectileTest, DrainRemovesOnlyObstacles) {
  On<platform::Rigidbody>("Projectiles/Scenery").velocity = {6.0f, 0.0f, 0.0f};
  On<platform::Rigidbody>("Projectiles/Ball").velocity = {6.0f, 0.0f, 0.0f};
  const platform::Ref<platform::GameObject> scenery(&Object("Projectiles/Scenery"));
  RunFor(1.0, kStep);
  EXPECT_FALSE(scenery);
  EXPECT_GT(Pos("Projectiles/Ball").x, 2.0f);
}

// With the time scale at 0 (the in-game menu open) neither emitter releases anything; they go
// on where they were once it is back.
TEST_F(ProjectileTest, NothingIsFiredWhileTheGameIsPaused) {
  ASSERT_GT(NextCopy("Bullet", 3.0), 0.0);
  engine().SetTimeScale(0.0);
  const std::size_t bullets = Live("Bullet").size(), churros = Live("Churro").size();
  RunFor(10.0);
  EXPECT_EQ(Live("Bullet").size(), bullets);
  EXPECT_EQ(Live("Churro").size(), churros);
  engine().SetTimeScale(1.0);
  EXPECT_GT(NextCopy("Bullet", 2.2), 0.0);
}

// However fast a spawner is set to fire and however long its projectiles live, it has at most 32
// out at once: the 33rd copy takes the place of the oldest, and the rhythm goes on.
TEST_F(ProjectileTest, NoSpawnerHasMoreThanThirtyTwoCopiesOut) {
  auto& cannon = On<game::CannonShoot>("Projectiles/Cannon");
  cannon.waitTime = 0.0f;
  cannon.destroyTime = 1000.0f;
  auto& churros = On<game::ChurroSpawner>("Projectiles/Churros");
  churros.turboWaitTime = 0.0f;
  churros.waitTime = 0.25f;
  churros.deathTime = 1000.0f;
  const struct {
    const char* name;
    double within;  // the longest wait for the next copy, seconds
  } cases[] = {{"Bullet", 2.5}, {"Churro", 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<platform::Ref<platform::GameObject>> fired;
    while (fired.size() < 34) {
      ASSERT_GT(NextCopy(c.name, c.within), 0.0) << fired.size();
      // Held where it came out, so that nothing but its spawner takes it away: no drain, no
      // fall off the deck.
      copy->RequireComponent<platform::Rigidbody>().isKinematic = true;
      fired.push_back(copy);
      if (fired.size() == 32) {
        EXPECT_EQ(Live(c.name).size(), 32u);
        EXPECT_TRUE(fired.front());
      }
    }
    Step(1, kStep);
    EXPECT_EQ(Live(c.name).size(), 32u);
    EXPECT_FALSE(fired[0]);
    EXPECT_FALSE(fired[1]);
    EXPECT_TRUE(fired[2]);
    EXPECT_TRUE(fired.back());
  }
}

// The time between two copies is at least a frame (1/60 s) in the data: the churro spawner's drop
// and pause together, the cannon's wait with its 0.12 s of aim. The loader and --check refuse less.
TEST(ProjectileData, ASpawnerFasterThanAFrameIsRefusedByTheCheck) {
  testsupport::TempDir temp;
  const struct {
    const char* what;
    const char* prefab;
    std::string set;
    std::vector<std::string> problem;  // what the problem says, or nothing when the course is clean
  } cases[] = {
      {"churros released every frame", "ChurroSpawner", R"("ChurroSpawner.turboWaitTime": 0, "ChurroSpawner.waitTime": 0)",
       {"object 'C/S': field 'ChurroSpawner': turboWaitTime + waitTime is 0 s: a projectile would come every frame"}},
      {"churros just under a frame apart", "ChurroSpawner",
       R"("ChurroSpawner.turboWaitTime": 0, "ChurroSpawner.waitTime": 0.0166)",
       {"object 'C/S': field 'ChurroSpawner': turboWaitTime + waitTime is 0.0166 s"}},
      {"churros a frame apart", "ChurroSpawner", R"("ChurroSpawner.turboWaitTime": 0, "ChurroSpawner.waitTime": 0.0167)",
       {}},
      {"churros a frame apart by their drop alone", "ChurroSpawner",
       R"("ChurroSpawner.turboWaitTime": 0.0167, "ChurroSpawner.waitTime": 0)", {}},
      {"a cannon that only aims", "CannonShoot", R"("CannonShoot.waitTime": 0)", {}},
      {"a cannon whose wait takes back its aim", "CannonShoot", R"("CannonShoot.waitTime": -0.11)",
       {"object 'C/S': field 'CannonShoot", "waitTime"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = temp.Write("courses/Spawners.json", std::string(R"({"object": {"name": "C", "children": [
        {"prefab": "prefabs/)") + c.prefab + R"(.json", "name": "S", "set": {)" + c.set + "}}]}}");
    const auto issues = platform::CheckDataFile(file, TC_ASSETS_DIR);
    if (c.problem.empty()) {
      EXPECT_TRUE(issues.empty()) << issues.front().Format();
      continue;
    }
    ASSERT_FALSE(issues.empty());
    for (const std::string& part : c.problem) {
      EXPECT_NE(issues[0].Format().find(part), std::string::npos) << issues[0].Format();
    }
  }
}

}  // namespace
