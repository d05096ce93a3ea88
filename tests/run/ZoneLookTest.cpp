// A level wears the look of its slot's world map zone: sky, fog, palette and sunlight; the
// world's look follows the graphics level.
#include <cmath>
#include <fstream>

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "run/ZoneLook.h"

namespace {

using gametest::LevelTest;
using platform::Environment;

float Luma(const glm::vec4& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

class ZoneLookTest : public LevelTest {
 protected:
  Environment& environment() { return On<Environment>("Environment"); }
  platform::Light& sun() { return On<platform::Light>("Sun"); }
  game::ZoneLook& look() { return On<game::ZoneLook>("Environment"); }
};

// The four zones, as a player should tell them apart: each its own pattern and skyline, sides
// darker than tops, and no two sharing a sky or a top colour.
TEST_F(ZoneLookTest, EachZoneGivesTheLevelItsOwnLook) {
  const struct {
    Environment::Pattern pattern;
    Environment::Skyline skyline;
  } expected[] = {{Environment::Pattern::Grass, Environment::Skyline::Rolling},
                  {Environment::Pattern::Stone, Environment::Skyline::Mesas},
                  {Environment::Pattern::Ice, Environment::Skyline::Peaks},
                  {Environment::Pattern::Slate, Environment::Skyline::Spires}};
  ASSERT_EQ(game::ZoneLook::ZoneCount(engine().config().assetsDir), 4);
  std::vector<glm::vec4> horizons, tops, lights;
  for (int zone = 0; zone < 4; ++zone) {
    StartLevel(gametest::kFlatCourse, 0, {}, [&] { look().zone = zone; });
    SCOPED_TRACE("zone " + std::to_string(zone));
    const Environment& e = environment();
    EXPECT_EQ(e.pattern, expected[zone].pattern);
    EXPECT_EQ(e.skyline, expected[zone].skyline);
    EXPECT_LT(Luma(e.paletteSide), Luma(e.paletteTop) - 0.1f) << "sides read darker than tops";
    EXPECT_EQ(e.skyTop, On<platform::Camera>("Camera").backgroundColor) << "the sky keeps the water colour's tint";
    for (const glm::vec4& h : horizons) EXPECT_GT(glm::distance(h, e.skyHorizon), 0.05f);
    for (const glm::vec4& t : tops) EXPECT_GT(glm::distance(t, e.paletteTop), 0.1f);
    horizons.push_back(e.skyHorizon);
    tops.push_back(e.paletteTop);
    lights.push_back(sun().color);
  }
  EXPECT_NE(lights[0], lights[3]) << "dusk has a warmer sun than the meadow";
}

// The slot decides, at the zone borders of the map: 0-6, 7-13, 14-20, 21 on.
TEST_F(ZoneLookTest, TheLevelSlotChoosesTheZone) {
  const struct {
    int slot;
    Environment::Pattern pattern;
  } cases[] = {{0, Environment::Pattern::Grass},  {6, Environment::Pattern::Grass}, {7, Environment::Pattern::Stone},
               {13, Environment::Pattern::Stone}, {14, Environment::Pattern::Ice},  {20, Environment::Pattern::Ice},
               {21, Environment::Pattern::Slate}, {24, Environment::Pattern::Slate}};
  for (const auto& c : cases) {
    StartLevel(gametest::kFlatCourse, c.slot);
    EXPECT_EQ(environment().pattern, c.pattern) << "slot " << c.slot;
    EXPECT_EQ(look().ResolvedZone(), static_cast<int>(c.pattern) - 1) << "slot " << c.slot;
  }
}

// A zone set while the level runs shows at the next frame; setting it back to the slot's
// restores the slot's look.
TEST_F(ZoneLookTest, AZoneSetInPlayShowsAtTheNextFrame) {
  StartLevel(gametest::kFlatCourse, 7);
  const glm::vec4 canyon = environment().skyHorizon;
  look().zone = 3;
  Step();
  EXPECT_EQ(environment().pattern, Environment::Pattern::Slate);
  look().zone = -1;
  Step();
  EXPECT_EQ(environment().skyHorizon, canyon);
}

// One past either end is refused by --check and where the level is built, and a running level
// keeps the look it had, with the fault in the log.
TEST_F(ZoneLookTest, AZoneOutsideTheMapIsAFault) {
  for (int zone : {-2, 4}) {
    game::ZoneLook c;
    c.zone = zone;
    const auto problems = c.SetupProblems();
    ASSERT_EQ(problems.size(), 1u) << zone;
    EXPECT_NE(problems[0].find("zone " + std::to_string(zone)), std::string::npos) << problems[0];
  }
  for (int zone : {-1, 3}) {
    game::ZoneLook c;
    c.zone = zone;
    EXPECT_TRUE(c.SetupProblems().empty()) << zone;
  }

  StartLevel(gametest::kFlatCourse, 14);
  const glm::vec4 glacier = environment().paletteTop;
  platform::Log::ClearCaptured();
  look().zone = 4;
  Step();
  EXPECT_EQ(environment().paletteTop, glacier);
  bool logged = false;
  for (const auto& line : platform::Log::Captured()) logged = logged || line.text.find("zone 4") != std::string::npos;
  EXPECT_TRUE(logged);
}

// A palette with a field that is not the look's, or of the wrong kind, names the zone and the
// field, and nothing of it reaches the scene.
TEST_F(ZoneLookTest, ABadPaletteNamesItsFieldAndChangesNothing) {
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
    const std::string problem = game::ZoneLook::Apply(0, env, &light, caseDir);
    EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
    EXPECT_EQ(env.skyTop, sky);
    EXPECT_EQ(light.color, colour);
  }
}

// The look follows the graphics level from the first frame, and a change made in the settings
// shows in the next one.
TEST_F(ZoneLookTest, TheLookFollowsTheGraphicsLevel) {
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
