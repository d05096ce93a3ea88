// The water looks: the level's water, sky and waterfalls in the player's colour, the menus'
// WorldWater re-applied when the colour changes, decorations lifted above the water, and the
// colour-blind palette taking the place of the usual one everywhere.
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/data/Prefab.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Texture.h"
#include "run/LevelFixture.h"
#include "water/Decor.h"
#include "water/WorldWater.h"

namespace {

constexpr const char* kStraightFall = R"(, {"prefab": "prefabs/Waterfall.json", "name": "Fall", "position": [30, 10, 0]})";

std::string CourseWithFall() {
  return R"({"name": "Course", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [60, 2, 60], "components": [{"type": "BoxCollider"}]})" +
         std::string(kStraightFall) + "]}";
}

bool LoggedError(const std::string& text) {
  for (const auto& e : platform::Log::Captured()) {
    if (e.level == platform::LogLevel::Error && e.text.find(text) != std::string::npos) return true;
  }
  return false;
}

class LevelWaterLookTest : public gametest::LevelTest {
 protected:
  glm::vec4 waterTint() { return On<platform::MeshRenderer>("Water").currentMaterial().GetColor("WaterColor"); }
  glm::vec4 sky() { return On<platform::Camera>("Camera").backgroundColor; }
  std::string fallTexture() {
    return On<platform::MeshRenderer>("Course/Fall").currentMaterial().GetTexture("scrollTexture")->name();
  }
};

// The level scene's own tables, for every colour and both palettes: the level starts with the
// water, the sky and the waterfall of the colour chosen.
TEST_F(LevelWaterLookTest, EachColourOfBothPalettesReachesWaterSkyAndWaterfall) {
  const char* names[] = {"Ocean", "Lagoon", "Grape", "Candy", "Sunset"};
  for (const bool colorBlind : {false, true}) {
    for (int colour = 0; colour < 5; ++colour) {
      SCOPED_TRACE(testing::Message() << "colour " << colour << (colorBlind ? ", colour-blind" : ""));
      StartLevel(CourseWithFall(), 0, [&] {
        record().waterColor = colour;
        record().colorBlindWater = colorBlind;
      });
      Step();
      const glm::vec4 expected =
          (colorBlind ? manager().colorBlindColors : manager().colors).at(static_cast<std::size_t>(colour));
      EXPECT_EQ(waterTint(), expected);
      EXPECT_EQ(sky(), expected);
      EXPECT_EQ(fallTexture(), std::string("textures/waterfall/") + names[colour] + (colorBlind ? "ColourBlind" : "") + ".png");
    }
  }
  // The two palettes differ in every colour.
  for (std::size_t c = 0; c < 5; ++c) EXPECT_NE(manager().colors[c], manager().colorBlindColors[c]) << c;
}

// Graphics level 0 draws the flat water, in the chosen colour too; the change of level from the
// pause menu's slider swaps the material and keeps the colour.
TEST_F(LevelWaterLookTest, EveryGraphicsLevelWearsTheColour) {
  StartLevel(gametest::kFlatCourse, 0, [&] {
    record().graphicLevel = 0;
    record().waterColor = 2;
  });
  EXPECT_EQ(On<platform::MeshRenderer>("Water").currentMaterial().shader, "waterFlat");
  EXPECT_EQ(waterTint(), manager().colors[2]);
  manager().EditGraphicSettings(2.0f);
  EXPECT_EQ(On<platform::MeshRenderer>("Water").currentMaterial().shader, "water");
  EXPECT_EQ(waterTint(), manager().colors[2]);
  EXPECT_EQ(sky(), manager().colors[2]);
}

// A scene whose colour-blind tables are left empty keeps the usual colours; a colour the tables
// do not reach is logged with the table's name and leaves the look as the scene had it.
TEST_F(LevelWaterLookTest, MissingTablesAndEntries) {
  StartLevel(CourseWithFall(), 0, [&] { record().colorBlindWater = true; }, [&] {
    manager().colorBlindColors.clear();
    manager().colorBlindWaterFallMats.clear();
    record().waterColor = 1;
  });
  Step();
  EXPECT_EQ(waterTint(), manager().colors[1]);
  EXPECT_EQ(fallTexture(), "textures/waterfall/Lagoon.png");

  platform::Log::ClearCaptured();
  record().colorBlindWater = false;
  manager().colors.resize(1);
  const glm::vec4 before = sky();
  manager().ChangeWater(0);
  EXPECT_TRUE(LoggedError("colors")) << "named table";
  EXPECT_EQ(sky(), before);
}

// How a colour looks to someone with a colour-vision deficiency (Machado, Oliveira and
// Fernandes 2009, full severity, on linear RGB), and how far apart two colours look (CIE76 in
// CIELAB, D65).
enum class Vision { Usual, Protan, Deutan, Tritan };

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

glm::vec3 Seen(glm::vec3 rgb, Vision vision) {
  static const glm::mat3 kSim[] = {
      glm::mat3(1.0f),
      glm::transpose(glm::mat3(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f)),
      glm::transpose(glm::mat3(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f)),
      glm::transpose(glm::mat3(1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f)),
  };
  const glm::vec3 linear(Linear(rgb.r), Linear(rgb.g), Linear(rgb.b));
  return glm::clamp(kSim[static_cast<int>(vision)] * linear, 0.0f, 1.0f);
}

glm::vec3 Lab(glm::vec3 linear) {
  const glm::vec3 xyz = glm::transpose(glm::mat3(0.4124f, 0.3576f, 0.1805f, 0.2126f, 0.7152f, 0.0722f, 0.0193f, 0.1192f, 0.9505f)) * linear /
                        glm::vec3(0.9505f, 1.0f, 1.089f);
  auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
  return {116.0f * f(xyz.y) - 16.0f, 500.0f * (f(xyz.x) - f(xyz.y)), 200.0f * (f(xyz.y) - f(xyz.z))};
}

// The closest two colours of a palette, as one with the given vision sees them.
float Closest(const std::vector<glm::vec4>& palette, Vision vision) {
  float closest = 1e9f;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    for (std::size_t j = i + 1; j < palette.size(); ++j) {
      closest = std::min(closest, glm::distance(Lab(Seen(palette[i], vision)), Lab(Seen(palette[j], vision))));
    }
  }
  return closest;
}

// The usual colours run together for someone with deuteranopia (blue and purple, teal and pink
// look alike); the colour-blind set keeps every pair clearly apart (a difference of 20 is
// plain at a glance) under each of the common deficiencies, and for everyone else.
TEST_F(LevelWaterLookTest, TheColourBlindPaletteStaysApartUnderEachDeficiency) {
  StartLevel();
  EXPECT_LT(Closest(manager().colors, Vision::Deutan), 10.0f);
  for (const Vision vision : {Vision::Usual, Vision::Protan, Vision::Deutan, Vision::Tritan}) {
    EXPECT_GT(Closest(manager().colorBlindColors, vision), 20.0f) << "vision " << static_cast<int>(vision);
  }
}

class WorldWaterTest : public testsupport::EngineTest {
 protected:
  // A menu-like scene: the record, a camera, the water with its WorldWater and a waterfall.
  void Load(int colour, bool waterFall = true, bool colorBlind = false) {
    LoadSceneText(std::string(R"({"objects": [
      {"name": "DataManager", "components": [{"type": "SaveData"}]},
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
      {"name": "Fall", "components": [{"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "material": "materials/Waterfall.json"}]},
      {"name": "Water", "position": [0, -6, 0], "components": [{"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "material": "materials/Water.json"},
        {"type": "WorldWater", "waterFall": )") +
                  (waterFall ? "true" : "false") + R"(, "waterRender": {"ref": "Fall", "component": "MeshRenderer"},
         "waterColors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1], [1, 1, 0, 1], [0, 1, 1, 1]],
         "waterFallTexs": ["checker", "stripes", "noise", "dots", "circle"],
         "colorBlindWaterColors": [[0.1, 0, 0, 1], [0.2, 0, 0, 1], [0.3, 0, 0, 1], [0.4, 0, 0, 1], [0.5, 0, 0, 1]],
         "colorBlindWaterFallTexs": ["circle", "dots", "noise", "stripes", "checker"]}]},
      {"name": "Isle", "position": [12, 40, -3], "components": [{"type": "Decor"}]},
      {"name": "Cloud", "position": [-5, -30, 9], "components": [{"type": "Decor"}]}]})");
    record().waterColor = colour;
    record().colorBlindWater = colorBlind;
    Step();
  }
  game::SaveData& record() { return *engine().Find("DataManager")->GetComponent<game::SaveData>(); }
  game::WorldWater& worldWater() { return *engine().Find("Water")->GetComponent<game::WorldWater>(); }
  glm::vec4 tint() { return engine().Find("Water")->GetComponent<platform::MeshRenderer>()->currentMaterial().GetColor("WaterColor"); }
  glm::vec4 sky() { return engine().Find("Camera")->GetComponent<platform::Camera>()->backgroundColor; }
  std::string fall() {
    const auto texture = engine().Find("Fall")->GetComponent<platform::MeshRenderer>()->currentMaterial().GetTexture("scrollTexture");
    return texture ? texture->name() : "";
  }
};

TEST_F(WorldWaterTest, StartAppliesTheColourAndUpdateWaterReappliesItAtOnce) {
  Load(2);
  EXPECT_EQ(tint(), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(sky(), glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(fall(), "noise");
  record().waterColor = 3;
  worldWater().UpdateWater();
  EXPECT_EQ(tint(), glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(sky(), glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(fall(), "dots");
  record().colorBlindWater = true;
  worldWater().UpdateWater();
  EXPECT_EQ(tint(), glm::vec4(0.4f, 0, 0, 1));
  EXPECT_EQ(sky(), glm::vec4(0.4f, 0, 0, 1));
  EXPECT_EQ(fall(), "stripes");
}

TEST_F(WorldWaterTest, WithoutTheWaterfallOnlyTintAndSkyChange) {
  Load(4, false);
  EXPECT_EQ(tint(), glm::vec4(0, 1, 1, 1));
  EXPECT_EQ(sky(), glm::vec4(0, 1, 1, 1));
  EXPECT_EQ(fall(), "textures/waterfall/Ocean.png") << "the material's own texture";
}

TEST_F(WorldWaterTest, AColourPastTheTablesIsLoggedAndChangesNothing) {
  Load(1);
  platform::Log::ClearCaptured();
  record().waterColor = 5;
  worldWater().UpdateWater();
  EXPECT_TRUE(LoggedError("waterFallTexs"));
  EXPECT_TRUE(LoggedError("waterColors"));
  EXPECT_EQ(tint(), glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(fall(), "stripes");
}

// Wherever a decoration is placed, it starts 8 units above the water's starting height, keeps
// its own x and z, and stays there when the water moves.
TEST_F(WorldWaterTest, DecorationsStartEightAboveTheWater) {
  Load(0);
  for (const auto& [name, x, z] : {std::tuple{"Isle", 12.0f, -3.0f}, std::tuple{"Cloud", -5.0f, 9.0f}}) {
    const glm::vec3 at = engine().Find(name)->transform().position();
    EXPECT_EQ(at, glm::vec3(x, 2.0f, z)) << name;
    EXPECT_EQ(engine().Find(name)->GetComponent<game::Decor>()->waterPrefab.get(), engine().Find("Water"));
  }
  engine().Find("Water")->transform().SetPosition({0, 10, 0});
  Step(3);
  EXPECT_FLOAT_EQ(engine().Find("Isle")->transform().position().y, 2.0f);
}

}  // namespace
