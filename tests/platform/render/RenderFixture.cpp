/*
 * Opens one GL window, shared by the suites through a static pointer, and attaches each test's
 * renderer to it. Draw() loads a scene and hands over to DrawAgain(), which steps the engine and
 * copies the frame into pixels_. At() and CountDiffering() read that copy, so they need a draw
 * first.
 */
#include "RenderFixture.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

namespace rendertest {

std::unique_ptr<platform::GlWindow> RenderTest::window_;

void RenderTest::SetUpTestSuite() {
  if (window_) return;
  try {
    window_ = std::make_unique<platform::GlWindow>(platform::WindowSettings{"render test", kWidth, kHeight, false, false});
  } catch (const std::exception&) {
    // A failed window is left null here, so that SetUp() fails each test with a message.
    window_.reset();
  }
}

void RenderTest::TearDownTestSuite() {}

void RenderTest::SetUp() {
  // Without a display SDL falls back to an off-screen driver: that would prove nothing about X.
  const char* display = std::getenv("DISPLAY");
  ASSERT_TRUE(display && *display) << "render tests need the X display of xvfb-run";
  ASSERT_TRUE(window_) << "no GL window: " << SDL_GetError();
  // Another suite's window may have made its own context current.
  window_->MakeCurrent();
  ASSERT_EQ(window_->driver(), "x11");
  const glm::ivec2 size = window_->drawableSize();
  ASSERT_EQ(size.x, kWidth);
  ASSERT_EQ(size.y, kHeight);
  engine().SetScreenSize(size.x, size.y);
  renderer().Attach(window_->shaderVersion());
}

void RenderTest::Draw(const std::string& sceneJson) {
  LoadSceneText(sceneJson);
  DrawAgain();
}

void RenderTest::DrawAgain() {
  engine().SetScreenSize(kWidth, kHeight);
  // A test may call Restart() after SetUp(), so the renderer in use now may still need attaching.
  if (!renderer().attached()) renderer().Attach(window_->shaderVersion());
  Step(1);
  pixels_ = renderer().ReadPixels();
  if (const char* dir = std::getenv("TC_RENDER_TEST_SHOTS")) renderer().SaveScreenshot(std::string(dir) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
  ASSERT_EQ(pixels_.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
}

Pixel RenderTest::At(int x, int y) const {
  // Four bytes a pixel, rows from the top: At(2, 1) starts at (320 + 2) * 4 = 1288. Nothing checks
  // the range.
  const std::size_t i = (static_cast<std::size_t>(y) * kWidth + x) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

// x1 and y1 are exclusive.
int RenderTest::CountDiffering(int x0, int y0, int x1, int y1, Pixel bg, int tolerance) const {
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!Near(At(x, y), bg, tolerance)) ++n;
    }
  }
  return n;
}

bool Near(Pixel p, Pixel q, int tolerance) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

// `objects` is comma-separated JSON without a leading comma; when empty, the separator is dropped
// to keep the array valid.
std::string SceneWith(const std::string& objects, const std::string& background) {
  return R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": )" +
         background + R"(}]},
    {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 1}]})" +
         (objects.empty() ? "" : ",\n") + objects + "]}";
}

}  // namespace rendertest
