// The level in play in a real window (under xvfb-run): the character, the water in its colour
// and the run timer all reach the screen.
#include <cstdlib>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "platform/render/Camera.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"

namespace {

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Rows top first, as in the file; `y` counts from the top.
  glm::ivec3 At(int x, int y) const {
    const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }
};

Shot ReadPng(const std::filesystem::path& file) {
  Shot s;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &s.w, &s.h, &channels, 4);
  if (data) {
    s.px.assign(data, data + static_cast<std::size_t>(s.w) * s.h * 4);
    stbi_image_free(data);
  }
  return s;
}

TEST(LevelScreenshotTest, CharacterWaterAndTimerAreOnScreen) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
  ASSERT_TRUE(platform::RunnerExtensions::Window());
  testsupport::TempDir temp;
  const auto file = temp.path() / "level.png";
  platform::RunSession session(platform::ParseCommandLine(
      {"--level", "0", "--seconds", "2.5", "--screenshot", file.string(), "--data-dir", (temp.path() / "data").string()}));
  ASSERT_EQ(platform::RunnerExtensions::Window()(session), 0);
  const Shot shot = ReadPng(file);
  ASSERT_GT(shot.w, 0) << "no screenshot written";

  platform::Engine& e = session.engine();
  const platform::Camera* camera = platform::Camera::main(e);
  ASSERT_NE(camera, nullptr);
  const glm::vec3 where = camera->WorldToScreenPoint(e.Find("PlayerPrefab")->transform().position());
  const int px = static_cast<int>(where.x * shot.w / e.screenWidth());
  const int py = shot.h - 1 - static_cast<int>(where.y * shot.h / e.screenHeight());
  // The character's pink, where the camera sees it.
  const glm::ivec3 body = shot.At(px, py);
  EXPECT_GT(body.r, body.b + 10) << "at " << px << "," << py;
  EXPECT_GT(body.r, body.g + 40) << "at " << px << "," << py;

  // The water fills the bottom of the view, blue over green over red.
  const glm::ivec3 water = shot.At(shot.w / 4, shot.h * 9 / 10);
  EXPECT_GT(water.b, water.g);
  EXPECT_GT(water.g, water.r);
  EXPECT_GT(water.b, 180);

  // The timer's white digits at the top centre.
  int white = 0;
  for (int y = shot.h / 40; y < shot.h / 9; ++y) {
    for (int x = shot.w * 2 / 5; x < shot.w * 3 / 5; ++x) {
      const glm::ivec3 c = shot.At(x, y);
      white += c.r > 235 && c.g > 235 && c.b > 235;
    }
  }
  EXPECT_GT(white, 200);
}

}  // namespace
