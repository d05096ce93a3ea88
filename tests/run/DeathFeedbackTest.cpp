// What a player is shown of a death: each way of dying its own burst and flash, the double left
// where the character died for the rest of the sequence, a pop where it comes back; the run
// itself goes exactly as it would without any of it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"
#include "run/DeathFeedback.h"

namespace {

using game::DeathFeedback;
using game::DeathKind;

// The flat ground, with a spike bed and a waterfall on it off to the side.
constexpr const char* kHazards = R"({"name": "Hazards", "children": [
  {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"prefab": "prefabs/Spike.json", "name": "Spikes", "position": [20, 0, 0]},
  {"prefab": "prefabs/Waterfall.json", "name": "Fall", "position": [-30, 10, 0]}]})";

const glm::vec3 kStart{0.0f, 1.5f, 0.0f};

class DeathFeedbackTest : public gametest::LevelTest {
 protected:
  DeathFeedback& feedback() { return On<DeathFeedback>("Feedback"); }
  // The particles alive in an effect, its children's included.
  int Alive(const std::string& path) {
    std::function<int(platform::GameObject&)> count = [&](platform::GameObject& o) {
      int n = 0;
      if (auto* p = o.GetComponent<platform::ParticleSystem>()) n += p->particleCount();
      for (platform::Transform* child : o.transform().children()) n += count(child->gameObject());
      return n;
    };
    return count(Object(path));
  }
  glm::vec4 flash() { return On<platform::Image>("FeedbackCanvas/Flash").color; }
  bool flashDrawn() { return On<platform::Image>("FeedbackCanvas/Flash").enabled(); }
  platform::GameObject& fallen() { return Object("Feedback/Fallen"); }
  // Steps frames until the character's death count rises, at most `frames`.
  bool StepToDeath(int frames) {
    const int before = player().numDeaths;
    for (int i = 0; i < frames && player().numDeaths == before; ++i) Step();
    return player().numDeaths > before;
  }
  // Steps frames until the character stands on the spawn point; the position it left.
  glm::vec3 StepToRespawn(int frames) {
    glm::vec3 last = playerObject().transform().position();
    for (int i = 0; i < frames && playerObject().transform().position() != kStart; ++i) {
      last = playerObject().transform().position();
      Step();
    }
    return last;
  }
};

// Every way to die says how, and shows its own burst and flash in the frame of the death: the
// water and a waterfall splash on pale, spikes burst on red with a thump of their own over the
// death's splash sound, leaving the course puffs on dusk. A revive, which runs the same
// sequence, shows none of them. The flash is drawn only while it
// shows: a clear image over the whole screen still costs a software renderer a layer of fill.
TEST_F(DeathFeedbackTest, EachWayOfDyingShowsItsOwnBurstAndFlash) {
  const struct {
    const char* what;
    std::function<void()> kill;
    DeathKind kind;
    const char* burst;  // null: none
    glm::vec3 flash;
  } cases[] = {
      {"into the water", [this] { Place({0.0f, -19.5f, 0.0f}); },
       DeathKind::Water, "Feedback/Splash", {0.9f, 0.96f, 1.0f}},
      {"a waterfall", [this] { Place({-27.5f, 10.0f, 0.0f}); },
       DeathKind::Water, "Feedback/Splash", {0.9f, 0.96f, 1.0f}},
      {"on spikes", [this] { Place({20.0f, 2.5f, 0.0f}); },
       DeathKind::Spike, "Feedback/SpikeBurst", {1.0f, 0.22f, 0.16f}},
      {"off the course", [this] { Place({300.0f, 5.0f, 0.0f}); },
       DeathKind::Fall, "Feedback/FallPuff", {0.12f, 0.08f, 0.28f}},
      {"a sequence started without a kind, after a revive", [this] {
         manager().deathKind = DeathKind::Revive;
         water().StartRoutine(manager().PlayerDeath());
       },
       DeathKind::Water, "Feedback/Splash", {0.9f, 0.96f, 1.0f}},
      {"a revive", [this] {
         manager().timer = 0.0f;
         RunFor(0.5);
         manager().RevivePlayer();
       },
       DeathKind::Revive, nullptr, {0.0f, 0.0f, 0.0f}},
  };
  const char* bursts[] = {"Feedback/Splash", "Feedback/SpikeBurst", "Feedback/FallPuff", "Feedback/RespawnPop"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart(engine().config());
    StartLevel(kHazards);
    RunFor(0.5);
    EXPECT_FALSE(flashDrawn());
    audio().TakePlayed();
    const int before = player().numDeaths;
    c.kill();
    // A revive counts its death at once; it is seen in the next frame, as a death is in its own.
    int frames = 0;
    do {
      Step();
    } while (player().numDeaths == before && ++frames < 30);
    ASSERT_EQ(player().numDeaths, before + 1);
    EXPECT_EQ(manager().deathKind, c.kind);
    int thumps = 0;
    for (const auto& r : audio().TakePlayed()) thumps += r.source == "Feedback/SpikeBurst" && r.clip == "hit";
    EXPECT_EQ(thumps, c.kind == DeathKind::Spike ? 1 : 0);
    for (const char* b : bursts) {
      const bool expected = c.burst && std::string(b) == c.burst;
      EXPECT_EQ(Alive(b) > 0, expected) << b;
    }
    if (c.burst) {
      EXPECT_EQ(glm::vec3(flash()), c.flash);
      EXPECT_GT(flash().a, 0.5f);
      EXPECT_TRUE(flashDrawn());
      const glm::vec3 at = playerObject().transform().position(), burst = Object(c.burst).transform().position();
      EXPECT_LT(glm::distance(glm::vec2(burst.x, burst.z), glm::vec2(at.x, at.z)), 0.01f) << "where it died";
    } else {
      EXPECT_FALSE(flashDrawn());
    }
    // The flash has faded and every burst is over by the end of the sequence.
    RunFor(1.2);
    EXPECT_EQ(flash().a, 0.0f);
    EXPECT_FALSE(flashDrawn());
    for (const char* b : bursts) EXPECT_EQ(Alive(b), 0) << b;
  }
}

// The water's splash stands on its surface when the character went in from above, as does that
// of a character the water rose over; a waterfall's, above the water, where the character is.
TEST_F(DeathFeedbackTest, TheSplashStandsOnTheWatersSurface) {
  StartLevel();
  Object("Water").transform().SetPosition({0.0f, -22.0f, 0.0f});
  const float surface = *feedback().WaterSurface();
  EXPECT_EQ(surface, -20.0f) << "the level's water box is 4 high";
  const struct {
    float above;  // the character's middle over the surface
    float splash;
  } cases[] = {{1.0f, 0.0f}, {1.5f, 0.0f}, {1.6f, 1.6f}, {12.0f, 12.0f}, {-3.0f, 0.0f}};
  for (const auto& c : cases) {
    const glm::vec3 at = feedback().SplashPoint({4.0f, surface + c.above, -2.0f});
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_FLOAT_EQ(at.y, surface + c.splash) << c.above << " above";
    EXPECT_EQ(at.z, -2.0f);
  }
}

// The double's way through the rest of the sequence, from where it took the character's place:
// under the water, slow at first; off spikes, up and back down, turning and shrinking; out of the
// course, shrinking to nothing in a third of a second.
TEST_F(DeathFeedbackTest, TheDoubleSinksIsKnockedAwayOrVanishes) {
  const glm::vec3 from{2.0f, 10.0f, 0.0f};
  const struct {
    DeathKind kind;
    float seconds;
    float y, size, turn;
  } cases[] = {
      {DeathKind::Water, 0.0f, 10.0f, 1.0f, 0.0f},     {DeathKind::Water, 0.5f, 9.4f, 1.0f, -14.0f},
      {DeathKind::Water, 1.0f, 7.6f, 1.0f, 0.0f},      {DeathKind::Water, 2.0f, 7.6f, 1.0f, 0.0f},
      {DeathKind::Spike, 0.0f, 10.0f, 1.0f, 0.0f},     {DeathKind::Spike, 0.5f, 13.5f, 0.8f, 270.0f},
      {DeathKind::Spike, 1.0f, 10.0f, 0.6f, 540.0f},   {DeathKind::Fall, 0.175f, 10.0f, 0.5f, 63.0f},
      {DeathKind::Fall, 0.35f, 10.0f, 0.0f, 126.0f},   {DeathKind::Fall, 1.0f, 10.0f, 0.0f, 360.0f},
      {DeathKind::Revive, 0.5f, 10.0f, 1.0f, 0.0f},    {DeathKind::Water, -1.0f, 10.0f, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " at " << c.seconds << " s");
    const DeathFeedback::Pose pose = DeathFeedback::FallenPose(c.kind, from, c.seconds);
    EXPECT_EQ(pose.position.x, 2.0f);
    EXPECT_NEAR(pose.position.y, c.y, 1e-4f);
    EXPECT_NEAR(pose.size, c.size, 1e-4f);
    EXPECT_NEAR(pose.turn, c.turn, 1e-3f);
  }
}

// At the respawn (not a frame before) the pop bursts where the character comes back and the
// double, in the character's own mesh and colours, takes its place where it was; the double goes
// under for the rest of the sequence and is gone when it ends. A second death puts the double
// away at once and starts afresh.
TEST_F(DeathFeedbackTest, TheDoubleStaysWhereTheCharacterDiedUntilTheSequenceEnds) {
  StartLevel(kHazards);
  RunFor(0.5);
  Place({6.0f, -19.5f, 0.0f});
  ASSERT_TRUE(StepToDeath(30));
  EXPECT_FALSE(fallen().activeSelf());
  EXPECT_EQ(Alive("Feedback/RespawnPop"), 0);
  const glm::vec3 left = StepToRespawn(30);
  ASSERT_EQ(playerObject().transform().position(), kStart);
  EXPECT_GT(Alive("Feedback/RespawnPop"), 0);
  EXPECT_EQ(Object("Feedback/RespawnPop").transform().position(), kStart);
  ASSERT_TRUE(fallen().activeSelf());
  EXPECT_LT(glm::distance(fallen().transform().position(), left), 0.01f);
  EXPECT_EQ(fallen().GetComponent<platform::MeshFilter>()->mesh, On<platform::MeshFilter>("PlayerPrefab/Mesh").mesh);
  EXPECT_EQ(fallen().GetComponent<platform::MeshRenderer>()->currentMaterialRef(),
            On<platform::MeshRenderer>("PlayerPrefab/Mesh").currentMaterialRef());
  // Into the water, wherever the sequence sends the water meanwhile.
  auto under = [&] { return *feedback().WaterSurface() - fallen().transform().position().y; };
  const float first = under();
  float depth = first;
  // 1.125 s from the death: the respawn came after 0.125 s.
  for (int i = 0; i < 57; ++i) {
    Step();
    ASSERT_TRUE(fallen().activeSelf()) << "frame " << i;
    EXPECT_GE(under(), depth);
    depth = under();
  }
  EXPECT_GT(depth, first + 2.0f) << "gone under";
  RunFor(0.1);
  EXPECT_FALSE(fallen().activeSelf()) << "the sequence is over";

  Place({6.0f, -19.5f, 0.0f});
  ASSERT_TRUE(StepToDeath(30));
  StepToRespawn(30);
  ASSERT_TRUE(fallen().activeSelf());
  Place({20.0f, 2.5f, 0.0f});
  ASSERT_TRUE(StepToDeath(30));
  EXPECT_FALSE(fallen().activeSelf()) << "put away at the next death";
  EXPECT_GT(Alive("Feedback/SpikeBurst"), 0);
  EXPECT_EQ(glm::vec3(flash()), glm::vec3(1.0f, 0.22f, 0.16f));
}

// The same deaths with and without anything shown of them: the character, its body and the
// water go the same way, step for step.
TEST_F(DeathFeedbackTest, WhatIsShownChangesNothingOfTheRun) {
  struct Frame {
    glm::vec3 character, velocity, water;
    int deaths;
  };
  auto play = [&](bool shown) {
    Restart(engine().config());
    StartLevel(kHazards);
    if (!shown) {
      Object("Feedback").SetActive(false);
      Object("FeedbackCanvas").SetActive(false);
    }
    std::vector<Frame> frames;
    RunFor(0.5);
    Place({6.0f, -19.5f, 0.0f});
    for (int i = 0; i < 100; ++i) {
      if (i == 60) Place({20.0f, 2.5f, 0.0f});
      Step();
      frames.push_back({playerObject().transform().position(), body().velocity, Object("Water").transform().position(),
                        player().numDeaths});
    }
    return frames;
  };
  const std::vector<Frame> shown = play(true), unshown = play(false);
  ASSERT_EQ(shown.size(), unshown.size());
  EXPECT_EQ(shown.back().deaths, 2);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shown[i].character, unshown[i].character);
    EXPECT_EQ(shown[i].velocity, unshown[i].velocity);
    EXPECT_EQ(shown[i].water, unshown[i].water);
    EXPECT_EQ(shown[i].deaths, unshown[i].deaths);
  }
}

}  // namespace
