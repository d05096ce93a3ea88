// The world's look as a player sees it, in a real window (under xvfb-run): each zone a picture
// of its own in which the water stands apart from the sky in greyscale, and a hazard, a pad and
// a pick-up that stay apart in greyscale too. TC_RENDER_TEST_SHOTS names a folder to keep the
// pictures in.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"
#include "support/Screenshot.h"

namespace {

using testsupport::ReadPng;
using testsupport::Shot;

class LookScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
    ASSERT_TRUE(platform::RunnerExtensions::Window());
  }

  // Runs the game in its window at a fixed frame time and reads the last frame back; `look`
  // sees the engine as the frame was drawn.
  Shot Capture(const std::string& name, std::vector<std::string> args,
               const std::function<void(platform::Engine&, const Shot&)>& look = {}) {
    const auto file = temp.path() / (name + ".png");
    args.insert(args.end(), {"--screenshot", file.string(), "--data-dir", (temp.path() / "data").string(), "--frame-dt",
                             "0.016666666666666666"});
    platform::RunSession session(platform::ParseCommandLine(args));
    EXPECT_EQ(platform::RunnerExtensions::Window()(session), 0);
    if (const char* dir = std::getenv("TC_RENDER_TEST_SHOTS")) {
      std::filesystem::copy_file(file, std::filesystem::path(dir) / file.filename(), std::filesystem::copy_options::overwrite_existing);
    }
    Shot shot = ReadPng(file);
    if (shot.w > 0 && look) look(session.engine(), shot);
    return shot;
  }

  testsupport::TempDir temp;
};

// The greys of a box of the picture (fractions of its width and height), sorted.
std::vector<int> Greys(const Shot& s, float x0, float y0, float x1, float y1) {
  std::vector<int> g;
  for (int y = static_cast<int>(s.h * y0); y < static_cast<int>(s.h * y1); ++y) {
    for (int x = static_cast<int>(s.w * x0); x < static_cast<int>(s.w * x1); ++x) g.push_back(s.Grey(x, y));
  }
  std::sort(g.begin(), g.end());
  return g;
}

int Median(const std::vector<int>& g) { return g.empty() ? 0 : g[g.size() / 2]; }

// The four zones from the first course's start, each zone forced on the level: the water's grey
// lies well away from the open sky's, and no two zones give the same picture.
TEST_F(LookScreenshotTest, EachZoneShowsItsOwnPictureWithTheWaterApartFromTheSky) {
  std::vector<glm::vec3> means;
  for (int zone = 0; zone < 4; ++zone) {
    SCOPED_TRACE(zone);
    const auto script = temp.path() / "zone.json";
    std::ofstream(script) << R"([{"at": 0.3, "set": {"ref": "Environment", "component": "ZoneLook", "field": "zone", "value": )"
                          << zone << "}}]";
    glm::vec3 skyTop(0.0f);
    const Shot shot = Capture("zone_" + std::to_string(zone), {"--level", "1", "--script", script.string(), "--seconds", "1.5"},
                              [&](platform::Engine& e, const Shot&) {
                                skyTop = glm::vec3(platform::Environment::Active(e)->skyTop);
                              });
    ASSERT_GT(shot.w, 0) << "no screenshot written";
    // The open sky: the pixels of the upper band in the sky's own colour, wherever clouds and
    // hills leave it.
    std::vector<int> sky;
    for (int y = shot.h / 10; y < shot.h * 3 / 10; ++y) {
      for (int x = shot.w / 4; x < shot.w * 3 / 4; ++x) {
        if (glm::length(glm::vec3(shot.At(x, y)) / 255.0f - skyTop) < 0.06f) sky.push_back(shot.Grey(x, y));
      }
    }
    ASSERT_GT(sky.size(), 2000u) << "some open sky in view";
    const int water = Median(Greys(shot, 0.4f, 0.9f, 0.6f, 0.98f));
    EXPECT_GE(std::abs(Median(sky) - water), 25) << "sky " << Median(sky) << ", water " << water;
    glm::vec3 mean(0.0f);
    for (int y = 0; y < shot.h; y += 4) {
      for (int x = 0; x < shot.w; x += 4) mean += glm::vec3(shot.At(x, y));
    }
    mean /= static_cast<float>((shot.h / 4) * (shot.w / 4)) * 255.0f;
    for (const glm::vec3& other : means) EXPECT_GT(glm::length(mean - other), 0.03f) << "a zone like another";
    means.push_back(mean);
  }
}

// A spike bed, a spring and a coin side by side in the first zone's light: in greyscale each has
// its own shade or its own spread of shades, so none is taken for another.
TEST_F(LookScreenshotTest, AHazardAPadAndAPickUpStayApartInGreyscale) {
  const auto course = temp.path() / "Trio.json";
  std::ofstream(course) << R"({"object": {"name": "Trio", "children": [
    {"prefab": "prefabs/Platform.json", "name": "Left", "position": [12, 0, 0]},
    {"prefab": "prefabs/Platform.json", "name": "Middle", "position": [0, 0, 0]},
    {"prefab": "prefabs/Platform.json", "name": "Right", "position": [-12, 0, 0]},
    {"prefab": "prefabs/Spike.json", "name": "Spikes", "position": [10, 0, 0]},
    {"prefab": "prefabs/Spring.json", "name": "Pad", "position": [-10, 0, 0]},
    {"prefab": "prefabs/Collectable.json", "name": "Coin", "position": [-4.5, 1.5, 0]}]}})";
  struct Piece {
    const char* name;
    glm::vec3 lo, hi;
    // The darkest tenth, the middle and the lightest tenth of its greys.
    int low = 0, median = 0, high = 0;
  } pieces[] = {{"spikes", {8.2f, 0.1f, 0.0f}, {11.8f, 2.0f, 0.0f}},
                {"spring", {-11.6f, 0.1f, 0.0f}, {-8.4f, 1.6f, 0.0f}},
                {"coin", {-5.2f, 0.9f, 0.0f}, {-3.8f, 2.1f, 0.0f}}};
  const Shot shot = Capture("trio", {"--course", course.string(), "--seconds", "1.2"}, [&](platform::Engine& e, const Shot& s) {
    const platform::Camera& camera = *platform::Camera::main(e);
    for (Piece& p : pieces) {
      const glm::vec3 a = camera.WorldToScreenPoint(p.lo), b = camera.WorldToScreenPoint(p.hi);
      const float x0 = std::min(a.x, b.x) / e.screenWidth(), x1 = std::max(a.x, b.x) / e.screenWidth();
      const float y0 = 1.0f - std::max(a.y, b.y) / e.screenHeight(), y1 = 1.0f - std::min(a.y, b.y) / e.screenHeight();
      const std::vector<int> g = Greys(s, x0, y0, x1, y1);
      ASSERT_GT(g.size(), 100u) << p.name << " in view";
      p.low = g[g.size() / 10];
      p.median = Median(g);
      p.high = g[g.size() * 9 / 10];
    }
  });
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  // Two pieces read alike when their dark parts, middles and light parts are all close.
  auto describe = [](const Piece& p) {
    return std::string(p.name) + " (" + std::to_string(p.low) + ", " + std::to_string(p.median) + ", " + std::to_string(p.high) + ")";
  };
  for (std::size_t i = 0; i < std::size(pieces); ++i) {
    for (std::size_t j = i + 1; j < std::size(pieces); ++j) {
      const Piece &a = pieces[i], &b = pieces[j];
      const int apart = std::max({std::abs(a.low - b.low), std::abs(a.median - b.median), std::abs(a.high - b.high)});
      EXPECT_GE(apart, 30) << describe(a) << " and " << describe(b);
    }
  }
}

}  // namespace
