// A newcomer on the keyboard, from a cold start of First Climb to its first flag: four hops, the
// last a double jump up the coin arc where the course turns back. The player is scripted as a
// person plays: pauses to look, holds and lets go of the steering key, and hits the moments it
// sees coming (the edge, the platform below) with a timing error, all drawn from a seed.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "run/LevelFixture.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// From one platform to the next with one key ("d" moves the character toward -x, "a" toward +x).
struct Hop {
  const char* key;
  float sign;  // +1: the key moves the character toward -x
  const char *from, *to;
  bool upTheArc;  // the double jump: jump where it stands, steer after, jump again
};

const Hop kHops[] = {
    {"d", 1, "Platform00", "Platform01", false},
    {"d", 1, "Platform01", "Platform02", false},
    {"d", 1, "Platform02", "Platform03", false},
    {"a", -1, "Platform03", "Platform04", true},
};

// A platform's block is 12 units across at scale 1.
constexpr float kPlatformHalfWidth = 6.0f;

// The careful newcomer: walks toward the edge, lets go short of it and taps closer, then jumps
// and steers together, and lets go of the key once well over the next platform. Seconds and
// world units.
struct Newcomer {
  float lookFirst = 1.0f;
  float pauseMin = 0.3f, pauseMax = 0.8f;  // looking before each hop, and at the edge
  float stopMin = 1.5f, stopMax = 3.5f;    // how far short of the edge it lets go
  float closeEnough = 2.0f;                // it taps on while farther from the edge
  float tapMin = 0.08f, tapMax = 0.15f;
  float reactMin = 0.2f, reactMax = 0.35f;  // from seeing something unexpected to a key
  float overMin = 2.0f, overMax = 6.0f;     // how far over the next platform it lets go
  float timingSd = 0.035f;                  // the error on a moment it sees coming
};

class FirstCheckpointTest : public gametest::LevelTest {
 protected:
  // Tries that ended on each hop (the last: landed on the flag's platform but not at the flag).
  int missedAt[std::size(kHops) + 1] = {};
  float Along(const Hop& h) { return playerObject().transform().position().x * -h.sign; }
  // What the player sees of a platform, along the hop's way: its near and far edge and its top.
  struct Seen {
    float nearEdge, farEdge, top;
  };
  Seen Look(const Hop& h, const char* platform) {
    const platform::Transform& t = Object(platform).transform();
    const float centre = t.position().x * -h.sign, half = kPlatformHalfWidth * t.localScale().x;
    return {centre - half, centre + half, t.position().y};
  }
  float Speed() { return std::max(1.0f, glm::length(glm::vec2(body().velocity.x, body().velocity.z))); }
  bool Dead() { return player().numDeaths > 0; }
  bool Reached() { return !Object("CheckPoint1").GetComponent<platform::Collider>()->enabled(); }
  // Steps until `done`, for at most `limit` frames; false once the character has died.
  template <class F>
  bool Until(F&& done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) {
      Step(1, kFrame);
      if (Dead()) return false;
    }
    return true;
  }
  bool Rest(float seconds) {
    return Until([] { return false; }, static_cast<int>(seconds / kFrame));
  }

  // One try from the level's start: true when the first flag is reached with no death.
  bool Try(unsigned seed, const Newcomer& p) {
    std::mt19937 rng(seed);
    auto U = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto N = [&](float sd) { return std::normal_distribution<float>(0.0f, sd)(rng); };
    StartLevel(ShippedCourse("FirstClimb"), 1);
    std::size_t hop = 0;
    bool alive = Rest(p.lookFirst);
    // A hop that ends back where it started is tried again, a few times.
    for (int attempt = 0; alive && attempt < 8 && hop < std::size(kHops) && !Reached(); ++attempt) {
      const Hop& h = kHops[hop];
      const float edge = Look(h, h.from).farEdge;
      const Seen next = Look(h, h.to);
      const float stopAt = edge - U(p.stopMin, p.stopMax);
      const float letGoAt = next.nearEdge + U(p.overMin, p.overMax);
      const float stopError = N(p.timingSd), letGoError = N(p.timingSd);
      const auto due = [&](float at, float error) { return (at - Along(h)) / Speed() <= error; };
      float steerAfter = U(0.0f, 0.15f), secondJumpAfter = -1.0f;
      alive = Rest(U(p.pauseMin, p.pauseMax));
      if (h.upTheArc) {
        steerAfter = U(0.1f, 0.3f);
        secondJumpAfter = U(0.3f, 0.5f);
      } else if (alive) {
        // Walks toward the edge, lets go short of it, then taps its way closer. Walked off the
        // edge after all, it sees the fall and jumps a moment later.
        const auto falling = [&] { return body().velocity.y < -2.0f; };
        const auto wait = [&](float seconds) { return Until(falling, static_cast<int>(seconds / kFrame)); };
        const auto stopped = [&] { return Speed() <= 1.0f || falling(); };
        input().SimulateKey(h.key, true);
        alive = Until([&] { return due(stopAt, stopError) || falling(); }, 240);
        input().SimulateKey(h.key, false);
        alive = alive && Until(stopped, 60) && wait(U(p.pauseMin, p.pauseMax));
        for (int tap = 0; alive && !falling() && tap < 3 && edge - Along(h) > p.closeEnough; ++tap) {
          input().SimulateKey(h.key, true);
          alive = wait(U(p.tapMin, p.tapMax));
          input().SimulateKey(h.key, false);
          alive = alive && Until(stopped, 60) && wait(U(0.2f, 0.4f));
        }
        if (alive && falling()) alive = Rest(U(p.reactMin, p.reactMax));
      }
      if (!alive) break;
      input().SimulateKeyPress("space");
      bool held = false, letGo = false;
      for (int frame = 0; frame < 240 && alive; ++frame) {
        const float t = static_cast<float>(frame * kFrame);
        if (!held && t >= steerAfter) input().SimulateKey(h.key, held = true);
        if (secondJumpAfter > 0.0f && t >= secondJumpAfter) {
          input().SimulateKeyPress("space");
          secondJumpAfter = -1.0f;
        }
        if (held && !letGo && due(letGoAt, letGoError)) {
          input().SimulateKey(h.key, false);
          letGo = true;
        }
        Step(1, kFrame);
        alive = !Dead();
        if (frame > 15 && secondJumpAfter < 0.0f && std::abs(body().velocity.y) < 0.01f) break;
      }
      input().SimulateKey(h.key, false);
      alive = alive && Rest(0.05f);
      if (std::abs(playerObject().transform().position().y - 1.0f - next.top) < 0.3f) ++hop;
    }
    const bool ok = alive && Rest(0.5f) && Reached();
    if (!ok) missedAt[hop] += 1;
    return ok;
  }
};

// 148 of 200 tries get there. With walls that caught a jump held toward them, 105. With the start
// platform reaching to 1.6 units of the next one (every other gap is 4), a jump from near its edge
// meets the next platform's underside: 8 of 200. With keys that give full speed in 0.12 s, 28;
// with all three, 2.
TEST_F(FirstCheckpointTest, ACarefulNewcomerOftenReachesTheFirstFlagWithoutADeath) {
  const Newcomer careful;
  int reached = 0;
  for (unsigned seed = 1; seed <= 200; ++seed) reached += Try(seed, careful);
  std::string missed;
  for (int n : missedAt) missed += " " + std::to_string(n);
  EXPECT_GE(reached, 130) << "of 200; tries that ended on each hop:" << missed;
}

}  // namespace
