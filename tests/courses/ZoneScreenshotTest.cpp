// One level of each zone of the world map in a real window (under xvfb-run), part way up its
// author run: the camera has followed the character up the course, the water rises below it,
// and the zone's own theme plays. The pictures stay in the build folder (zone-shots/) to be
// looked at side by side.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "CourseReplay.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/runner/Runner.h"
#include "support/Screenshot.h"

namespace {

namespace fs = std::filesystem;

struct ZoneShot {
  int zone;
  int slot;
  double seconds;  // how long the run goes before the picture
  const char* theme;
};

// A mid-zone level each, far enough up its route that its mechanisms are in view.
const ZoneShot kZones[] = {
    {1, 5, 10.0, "level_zone1"},
    {2, 9, 10.0, "level_zone2"},
    {3, 18, 10.0, "level_zone3"},
    {4, 24, 10.0, "level_zone4"},
};

class ZoneScreenshotTest : public ::testing::TestWithParam<ZoneShot> {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
    ASSERT_TRUE(platform::RunnerExtensions::Window());
  }

  // Runs the level of `slot` in a window along its author run and reads the last frame back.
  testsupport::Shot Run(const ZoneShot& z) {
    const fs::path dir = fs::path(TC_ZONE_SHOT_DIR);
    fs::create_directories(dir);
    const fs::path shot = dir / ("zone" + std::to_string(z.zone) + ".png");
    const fs::path data = dir / ("zone" + std::to_string(z.zone) + ".data");
    fs::remove_all(data);
    fs::remove(shot);
    const std::string route = "courses/" + CourseOfSlot(z.slot) + ".route.json";
    const fs::path script = dir / ("zone" + std::to_string(z.zone) + ".json");
    std::ofstream(script) << R"([{"at": 0.5, "route": ")" << route << R"("}])";
    session_ = std::make_unique<platform::RunSession>(platform::ParseCommandLine(
        {"--level", std::to_string(z.slot), "--frame-dt", "0.016666666666666666", "--seconds", std::to_string(z.seconds),
         "--screenshot", shot.string(), "--script", script.string(), "--data-dir", data.string()}));
    EXPECT_EQ(platform::RunnerExtensions::Window()(*session_), 0);
    fs::remove_all(data);
    return testsupport::ReadPng(shot);
  }

  static std::string CourseOfSlot(int slot) {
    for (const auto& c : levels::ListedCourses(TC_ASSETS_DIR)) {
      if (c.slot == slot) return c.name;
    }
    ADD_FAILURE() << "no course listed for slot " << slot;
    return "";
  }

  platform::Engine& engine() { return session_->engine(); }
  std::unique_ptr<platform::RunSession> session_;
};

bool Pink(glm::ivec3 c) { return c.r > c.b + 10 && c.r > c.g + 40; }
// The water: clearly blue, and deeper than the sky's light blue (whatever a zone's palette
// does to the sky and the fog, the water keeps its own colours).
bool Water(glm::ivec3 c) { return c.b > c.r + 40 && c.b >= c.g && c.b < 215; }

TEST_P(ZoneScreenshotTest, TheCharacterClimbsWithTheWaterBelowToTheZonesTheme) {
  const ZoneShot z = GetParam();
  const testsupport::Shot shot = Run(z);
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  platform::Engine& e = engine();

  // The character's pink where the camera sees it: the camera kept up with the route.
  const platform::Camera* camera = platform::Camera::main(e);
  ASSERT_NE(camera, nullptr);
  const glm::vec3 where = camera->WorldToScreenPoint(e.Find("PlayerPrefab")->transform().position());
  const int px = static_cast<int>(where.x * shot.w / e.screenWidth());
  const int py = shot.h - 1 - static_cast<int>(where.y * shot.h / e.screenHeight());
  ASSERT_TRUE(px > 12 && py > 12 && px < shot.w - 12 && py < shot.h - 12) << "the character is off screen at " << px
                                                                         << "," << py;
  int pink = 0;
  for (int y = py - 12; y <= py + 12; ++y) {
    for (int x = px - 12; x <= px + 12; ++x) pink += Pink(shot.At(x, y));
  }
  EXPECT_GT(pink, 100) << "around " << px << "," << py;
  EXPECT_GT(e.Find("PlayerPrefab")->transform().position().y, 15.0f) << "the run has climbed";

  // Most of the bottom half is water.
  int water = 0;
  for (int y = shot.h / 2; y < shot.h; y += 2) {
    for (int x = 0; x < shot.w; x += 2) water += Water(shot.At(x, y));
  }
  EXPECT_GT(water, shot.w * shot.h / 8 / 3) << "water pixels in the bottom half (sampled): " << water;

  const auto* music = e.Find("Music")->GetComponent<platform::AudioSource>();
  ASSERT_TRUE(music && music->clip);
  EXPECT_EQ(music->clip->name(), z.theme);
  EXPECT_TRUE(music->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneScreenshotTest, ::testing::ValuesIn(kZones),
                         [](const auto& info) { return "Zone" + std::to_string(info.param.zone); });

}  // namespace
