// What a player sees, in a real window (under xvfb-run): the gauntlet's spring, spike bed, fan and
// cannon each show a light and a dark part in greyscale where the camera puts them, and a
// cut-out draws over the see-through surface in front of it while its twin does not.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"
#include "support/Screenshot.h"

namespace {

using testsupport::ReadPng;
using testsupport::Shot;

class CourseScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
    ASSERT_TRUE(platform::RunnerExtensions::Window());
  }

  // Runs the game in its window with these options and reads the last frame back; `look` then
  // sees the engine as the frame was drawn, with the picture. The window steps by a fixed frame
  // time, so a loaded machine shows the same moment as an idle one.
  Shot Capture(std::vector<std::string> args, const std::function<void(platform::Engine&, const Shot&)>& look) {
    const auto file = temp.path() / "shot.png";
    args.insert(args.end(), {"--screenshot", file.string(), "--data-dir", (temp.path() / "data").string(),
                             "--frame-dt", "0.016666666666666666"});
    platform::RunSession session(platform::ParseCommandLine(args));
    EXPECT_EQ(platform::RunnerExtensions::Window()(session), 0);
    Shot shot = ReadPng(file);
    if (shot.w > 0) look(session.engine(), shot);
    return shot;
  }

  testsupport::TempDir temp;
};

// Where the camera puts a world point, in the picture's pixels from the top left.
glm::ivec2 OnShot(const platform::Engine& e, const Shot& shot, const glm::vec3& world) {
  const glm::vec3 p = platform::Camera::main(e)->WorldToScreenPoint(world);
  return {static_cast<int>(p.x * shot.w / e.screenWidth()), shot.h - 1 - static_cast<int>(p.y * shot.h / e.screenHeight())};
}

// The spread of grey (Rec. 709 luma, 0..255) inside the picture box spanned by two world corners:
// from its darkest twentieth to its lightest. A piece that reads without colour has a dark part
// and a light part; an empty patch of sky or grass has next to none.
int GreySpread(const platform::Engine& e, const Shot& shot, const glm::vec3& lo, const glm::vec3& hi) {
  const glm::ivec2 a = OnShot(e, shot, lo), b = OnShot(e, shot, hi);
  std::vector<int> greys;
  for (int y = std::max(0, std::min(a.y, b.y)); y <= std::min(shot.h - 1, std::max(a.y, b.y)); ++y) {
    for (int x = std::max(0, std::min(a.x, b.x)); x <= std::min(shot.w - 1, std::max(a.x, b.x)); ++x) {
      greys.push_back(shot.Grey(x, y));
    }
  }
  if (greys.size() < 100) return 0;
  std::sort(greys.begin(), greys.end());
  return greys[greys.size() * 19 / 20] - greys[greys.size() / 20];
}

// Standing on the ledge above the spring, the climber sees the spring below, the spike bed and
// the fan ahead and the cannon up on its post: every one of them reads by shape and shade alone,
// a light part against a dark one (steel teeth on their dark bed, the plate and coil on the dark
// base, dark arrows in the pale air column, the dark barrel and its bright muzzle ring).
TEST_F(CourseScreenshotTest, SpringSpikeFanAndCannonReadInGreyscale) {
  const std::string course = std::string(TC_ASSETS_DIR) + "/courses/Gauntlet.json";
  // Put there straight away rather than steered: the window runs on real frame times.
  const auto script = temp.Write("on_the_ledge.json", R"([
    {"at": 0.5, "place": {"ref": "PlayerPrefab", "position": [-38, 13.5, 0]}}])");
  struct Piece {
    const char* name;
    glm::vec3 lo, hi;
    int spread;
  } pieces[] = {{"spring", {-21.7f, 0.0f, 0.0f}, {-18.3f, 1.8f, 0.0f}, 0},
                {"spike bed", {-58.2f, 12.0f, 0.0f}, {-53.8f, 13.2f, 0.0f}, 0},
                {"fan", {-69.0f, 13.0f, 0.0f}, {-65.0f, 21.0f, 0.0f}, 0},
                {"cannon", {-10.2f, 32.5f, 0.0f}, {-6.0f, 35.5f, 0.0f}, 0},
                {"bare sky", {-18.0f, 32.0f, 0.0f}, {-14.5f, 35.0f, 0.0f}, 0}};
  const Shot shot = Capture({"--course", course, "--script", script.string(), "--seconds", "3.6"}, [&](platform::Engine& e, const Shot& shot) {
    for (Piece& p : pieces) p.spread = GreySpread(e, shot, p.lo, p.hi);
  });
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  for (const Piece& p : pieces) {
    if (std::string(p.name) == "bare sky") {
      EXPECT_LT(p.spread, 20) << p.name;
    } else {
      EXPECT_GE(p.spread, 80) << p.name;
    }
  }
}

// Two boxes share one dark material behind a pane of glass; the one with the cut-out component
// draws after the glass and shows its own colour, the other is seen through the glass, lighter.
TEST_F(CourseScreenshotTest, CutOutDrawsOverTheGlassItsTwinIsSeenThrough) {
  const auto scene = temp.Write("cutout.json", R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "fieldOfView": 40, "backgroundColor": [0.2, 0.6, 0.2, 1]}]},
    {"name": "Glass", "scale": [14, 6, 0.1], "components": [{"type": "MeshFilter", "mesh": "box"},
      {"type": "MeshRenderer", "material": {"shader": "transparent", "color": [1, 1, 1, 0.5]}}]},
    {"name": "Late", "position": [-3, 0, 3], "scale": [3, 3, 0.2], "components": [{"type": "MeshFilter", "mesh": "box"},
      {"type": "MeshRenderer", "material": "materials/Arrow.json"}, {"type": "CutOutQueue"}]},
    {"name": "Twin", "position": [3, 0, 3], "scale": [3, 3, 0.2], "components": [{"type": "MeshFilter", "mesh": "box"},
      {"type": "MeshRenderer", "material": "materials/Arrow.json"}]}]})");
  glm::ivec2 late, twin;
  const Shot shot = Capture({"--scene-file", scene.string(), "--seconds", "0.3"}, [&](platform::Engine& e, const Shot& shot) {
    late = OnShot(e, shot, {-3, 0, 3});
    twin = OnShot(e, shot, {3, 0, 3});
  });
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  // The material's own unlit colour, (0.16, 0.2, 0.32).
  const glm::ivec3 own = shot.At(late.x, late.y);
  EXPECT_NEAR(own.r, 41, 4);
  EXPECT_NEAR(own.g, 51, 4);
  EXPECT_NEAR(own.b, 82, 4);
  // Seen through the pane: the glass's pale lit white lies over it.
  const glm::ivec3 seen = shot.At(twin.x, twin.y);
  EXPECT_GT(seen.r, own.r + 50);
  EXPECT_GT(seen.g, own.g + 50);
  EXPECT_GT(seen.b, own.b + 40);
}

}  // namespace
