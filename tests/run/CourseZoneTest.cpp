// A course names its zone on its root object; the level then wears that zone's sky, fog,
// palette and sunlight, and the world's look follows the graphics level.
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "run/CourseZone.h"

namespace {

using gametest::LevelTest;
using platform::Environment;

float Luma(const glm::vec4& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

std::string CourseInZone(int zone) {
  return std::string(R"({"name": "Zoned", "components": [{"type": "CourseZone", "zone": )") + std::to_string(zone) +
         R"(}], "children": [{"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200],
         "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]})";
}

class CourseZoneTest : public LevelTest {
 protected:
  Environment& environment() { return On<Environment>("Environment"); }
  platform::Light& sun() { return On<platform::Light>("Sun"); }
};

// The four zones, as a player should tell them apart: each its own pattern and skyline, sides
// darker than tops, and no two sharing a sky or a top colour.
TEST_F(CourseZoneTest, EachZoneGivesTheLevelItsOwnLook) {
  const struct {
    Environment::Pattern pattern;
    Environment::Skyline skyline;
  } expected[] = {{Environment::Pattern::Grass, Environment::Skyline::Rolling},
                  {Environment::Pattern::Stone, Environment::Skyline::Mesas},
                  {Environment::Pattern::Ice, Environment::Skyline::Peaks},
                  {Environment::Pattern::Slate, Environment::Skyline::Spires}};
  ASSERT_EQ(game::CourseZone::ZoneCount(engine().config().assetsDir), 4);
  std::vector<glm::vec4> horizons, tops, lights;
  for (int zone = 0; zone < 4; ++zone) {
    StartLevel(CourseInZone(zone));
    SCOPED_TRACE("zone " + std::to_string(zone));
    const Environment& e = environment();
    EXPECT_EQ(e.pattern, expected[zone].pattern);
    EXPECT_EQ(e.skyline, expected[zone].skyline);
    EXPECT_LT(Luma(e.paletteSide), Luma(e.paletteTop) - 0.1f) << "sides read darker than tops";
    EXPECT_GT(Luma(e.skyHorizon), Luma(e.skyTop)) << "the sky is palest at the horizon";
    for (const glm::vec4& h : horizons) EXPECT_GT(glm::distance(h, e.skyHorizon), 0.05f);
    for (const glm::vec4& t : tops) EXPECT_GT(glm::distance(t, e.paletteTop), 0.1f);
    horizons.push_back(e.skyHorizon);
    tops.push_back(e.paletteTop);
    lights.push_back(sun().color);
  }
  EXPECT_NE(lights[0], lights[3]) << "dusk has a warmer sun than the meadow";
}

// A course that names no zone looks like the first zone: the level scene dresses itself so.
TEST_F(CourseZoneTest, ACourseWithoutAZoneKeepsTheFirstZonesLook) {
  StartLevel(CourseInZone(3));
  const glm::vec4 dusk = environment().skyTop;
  StartLevel();
  EXPECT_EQ(environment().pattern, Environment::Pattern::Grass);
  EXPECT_NE(environment().skyTop, dusk);
}

// One past either end is refused where the course is built (and by --check), and a running
// level keeps the look it had, with the fault in the log.
TEST_F(CourseZoneTest, AZoneOutsideTheMapIsAFaultOfTheCourse) {
  for (int zone : {-1, 4}) {
    game::CourseZone c;
    c.zone = zone;
    const auto problems = c.SetupProblems();
    ASSERT_EQ(problems.size(), 1u) << zone;
    EXPECT_NE(problems[0].find("zone " + std::to_string(zone)), std::string::npos) << problems[0];
  }
  game::CourseZone last;
  last.zone = 3;
  EXPECT_TRUE(last.SetupProblems().empty());

  const auto file = temp.Write("courses/Bad.json", "{\"object\": " + CourseInZone(4) + "}");
  const auto issues = platform::CheckDataFile(file, engine().config().assetsDir);
  ASSERT_FALSE(issues.empty());

  StartLevel(CourseInZone(2));
  const glm::vec4 glacier = environment().paletteTop;
  platform::Log::ClearCaptured();
  StartLevel(CourseInZone(4));
  EXPECT_EQ(environment().paletteTop, glm::vec4(0.48f, 0.82f, 0.38f, 1.0f)) << "the scene's own first-zone look";
  EXPECT_NE(environment().paletteTop, glacier);
  bool logged = false;
  for (const auto& line : platform::Log::Captured()) logged = logged || line.text.find("zone 4") != std::string::npos;
  EXPECT_TRUE(logged);
}

// A palette with a field that is not the look's, or of the wrong kind, names the zone and the
// field, and nothing of it reaches the scene.
TEST_F(CourseZoneTest, ABadPaletteNamesItsFieldAndChangesNothing) {
  const auto dir = temp.path() / "assets";
  const struct {
    const char* palette;
    const char* named;
  } cases[] = {
      {R"({"zones": [{"environment": {"skyTop": [0, 0, 0, 1], "fogEnd": "far"}}]})", "zone 0: environment.fogEnd"},
      {R"({"zones": [{"environment": {"skyTop": [0, 0, 0, 1], "sparkle": 1}}]})", "Environment has no field sparkle"},
      {R"({"zones": [{"sun": {"colour": [1, 1, 1, 1]}}]})", "Light has no field colour"},
      {R"({"zones": [{"weather": "rain"}]})", "unknown key weather"},
      {R"({"zones": 3})", "expected a list"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const auto caseDir = dir / std::to_string(n++);
    std::filesystem::create_directories(caseDir / "settings");
    std::ofstream(caseDir / "settings/zones.json") << c.palette;
    Environment env;
    platform::Light light;
    const glm::vec4 sky = env.skyTop, colour = light.color;
    const std::string problem = game::CourseZone::Apply(0, env, &light, caseDir);
    EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    EXPECT_EQ(env.skyTop, sky);
    EXPECT_EQ(light.color, colour);
  }
}

// The look follows the graphics level from the first frame, and a change made in the settings
// shows in the next one.
TEST_F(CourseZoneTest, TheLookFollowsTheGraphicsLevel) {
  StartLevel(gametest::kFlatCourse, 0, [&] { record().graphicLevel = 0; });
  Step();
  EXPECT_EQ(environment().quality, 0);
  manager().EditGraphicSettings(2.0f);
  Step();
  EXPECT_EQ(environment().quality, 2);
  manager().EditGraphicSettings(1.0f);
  Step();
  EXPECT_EQ(environment().quality, 1);
}

}  // namespace
