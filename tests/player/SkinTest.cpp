// Skins: the character dressed when it is created in a level, the level without the start-up
// scene keeping its own look, and the showcase stepping through its models and trail colours.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/TrailRenderer.h"
#include "player/NewBehaviourScript.h"
#include "player/SkinAssigner.h"
#include "run/LevelFixture.h"

namespace {

class SkinTest : public gametest::LevelTest {
 protected:
  const platform::MeshRef& bodyMesh() { return On<platform::MeshFilter>("PlayerPrefab/Mesh").mesh; }
  const platform::Gradient& trailColours() { return On<platform::TrailRenderer>("PlayerPrefab/Trail").colorGradient; }
  game::SkinAssigner& skins() { return On<game::SkinAssigner>("SkinManager"); }
};

TEST_F(SkinTest, TheCharacterWearsTheSkinInUseFromItsCreation) {
  for (const int skin : {0, 6, 28}) {
    SCOPED_TRACE(skin);
    StartLevel(gametest::kFlatCourse, 0, [&] { skins().skinToUse = skin; });
    EXPECT_EQ(bodyMesh(), skins().meshes[static_cast<std::size_t>(skin)]);
    EXPECT_EQ(trailColours(), skins().trailColors[static_cast<std::size_t>(skin)]);
    // A skin chosen during the level waits for the next one.
    skins().skinToUse = 3;
    RunFor(0.5);
    EXPECT_EQ(bodyMesh(), skins().meshes[static_cast<std::size_t>(skin)]);
  }
}

// Started without the start-up scene's skin holder, the character keeps the level scene's look.
TEST_F(SkinTest, WithoutTheSkinHolderTheCharacterKeepsTheLevelScenesLook) {
  StartLevel(gametest::kFlatCourse, 0, [&] {
    skins().skinToUse = 6;
    Object("SkinManager").SetActive(false);
  });
  EXPECT_EQ(bodyMesh()->name(), "models/skins/00_Bubblegum.json");
  EXPECT_NE(trailColours(), skins().trailColors[6]);
}

class ShowcaseTest : public testsupport::EngineTest {};

// Three models: the second shows at 0.9 s, the third at 1.8 s, and at 2.7 s the showcase ends
// with the third still shown; the trail takes the colours of the model shown.
TEST_F(ShowcaseTest, StepsThroughItsModelsOnceAndStopsOnTheLast) {
  LoadSceneText(R"({"objects": [
    {"name": "Show", "components": [{"type": "NewBehaviourScript",
      "meshes": [{"ref": "Show/A"}, {"ref": "Show/B"}, {"ref": "Show/C"}],
      "a": [[[1, 0, 0, 1], [1, 0, 0, 1]], [[0, 1, 0, 1], [0, 1, 0, 1]], [[0, 0, 1, 1], [0, 0, 1, 1]]],
      "trail": {"ref": "Show/Trail", "component": "TrailRenderer"}}],
     "children": [{"name": "A"}, {"name": "B", "active": false}, {"name": "C", "active": false},
                  {"name": "Trail", "components": [{"type": "TrailRenderer", "colorGradient": [[1, 1, 1, 1], [1, 1, 1, 1]]}]}]}]})");
  const auto shown = [&] {
    std::string s;
    for (const char* name : {"A", "B", "C"}) s += engine().FindByPath(std::string("Show/") + name)->activeSelf() ? name : "";
    return s;
  };
  const auto trail = [&] {
    return engine().FindByPath("Show/Trail")->GetComponent<platform::TrailRenderer>()->colorGradient.Evaluate(0.0f);
  };
  const struct {
    double at;
    std::string shown;
    glm::vec4 trail;
  } moments[] = {{0.85, "A", {1, 1, 1, 1}}, {0.95, "B", {0, 1, 0, 1}}, {1.75, "B", {0, 1, 0, 1}},
                 {1.85, "C", {0, 0, 1, 1}}, {2.65, "C", {0, 0, 1, 1}}, {6.0, "C", {0, 0, 1, 1}}};
  double now = 0.0;
  for (const auto& m : moments) {
    RunFor(m.at - now);
    now = m.at;
    EXPECT_EQ(shown(), m.shown) << m.at;
    EXPECT_EQ(trail(), m.trail) << m.at;
  }
}

// A showcase with fewer trail colours than models says so and goes on showing the models.
TEST_F(ShowcaseTest, AMissingTrailColourIsLoggedAndTheModelsStillShow) {
  LoadSceneText(R"({"objects": [
    {"name": "Show", "components": [{"type": "NewBehaviourScript", "meshes": [{"ref": "Show/A"}, {"ref": "Show/B"}],
      "a": [[[1, 0, 0, 1], [1, 0, 0, 1]]], "trail": {"ref": "Show/Trail", "component": "TrailRenderer"}}],
     "children": [{"name": "A"}, {"name": "B", "active": false}, {"name": "Trail", "components": [{"type": "TrailRenderer"}]}]}]})");
  platform::Log::ClearCaptured();
  RunFor(1.0);
  EXPECT_TRUE(engine().FindByPath("Show/B")->activeSelf());
  bool logged = false;
  for (const auto& e : platform::Log::Captured()) {
    logged = logged || (e.level == platform::LogLevel::Error && e.text.find("a has no entry 1 (it has 1)") != std::string::npos);
  }
  EXPECT_TRUE(logged);
}

}  // namespace
