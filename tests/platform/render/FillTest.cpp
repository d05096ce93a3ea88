// The fill a frame costs, counted by the GL itself in a desktop GL window (OpenGL ES counts
// nothing): the backdrop shades no more of the screen than it changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "RenderFixture.h"
#include "platform/render/FragmentCounter.h"

namespace rendertest {
namespace {

class FillTest : public testsupport::EngineTest {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;
  static constexpr double kScreen = kWidth * kHeight;

  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    ASSERT_TRUE(display && *display) << "fill tests need the X display of xvfb-run";
    if (!window_) {
      platform::WindowSettings s{"fill test", kWidth, kHeight, false, false};
      s.desktopGl = true;
      window_ = std::make_unique<platform::GlWindow>(s);
    }
    window_->MakeCurrent();
    engine().SetScreenSize(kWidth, kHeight);
    engine().System<platform::Renderer>().Attach(window_->shaderVersion());
  }
  void TearDown() override { engine().System<platform::Renderer>().Detach(); }

  // Draws the scene's first frame and counts it.
  platform::FragmentCount Count(const std::string& sceneJson) {
    LoadSceneText(sceneJson);
    platform::FragmentCounter counter;
    EXPECT_TRUE(counter.available()) << "this GL counts no fragments";
    counter.Begin();
    Step(1);
    return counter.End();
  }

  static std::unique_ptr<platform::GlWindow> window_;
};

std::unique_ptr<platform::GlWindow> FillTest::window_;

// The camera looks level at the horizon across the middle of the screen; the look has no
// clouds, so what the frame fills is the hills and the sky's pale band just above them.
const char* kLevelLook = R"({"name": "Look", "components": [{"type": "Environment", "cloudCount": 0, "quality": 1}]})";

TEST_F(FillTest, SkyShadesOnlyItsBandAboveTheHorizon) {
  // The top colour of the sky is what the screen is cleared to: drawn again over the upper half
  // of the screen, it filled 0.64 of the screen and set out to shade 1.69 of it.
  const platform::FragmentCount n = Count(SceneWith(kLevelLook));
  EXPECT_GT(static_cast<double>(n.written), 0.1 * kScreen);
  EXPECT_LT(static_cast<double>(n.written), 0.3 * kScreen);
  EXPECT_LT(static_cast<double>(n.shaded), 1.0 * kScreen);
}

// A screen canvas over the whole screen with an image and a label of the alpha given.
std::string CanvasAt(const std::string& alpha) {
  return SceneWith(R"({"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "screen"}], "children": [
      {"name": "TouchArea", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 1, 1, )" + alpha + R"(]}]},
      {"name": "Label", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "WWWW", "fontSize": 400, "color": [1, 1, 1, )" + alpha + R"(],
         "outlineColor": [0, 0, 0, 1], "outlineWidth": 4}]}]})");
}

TEST_F(FillTest, InterfaceTooFaintToShowShadesNothing) {
  // A see-through image over the whole screen (a touch area) and a label as faint: at alpha 0
  // they made the rasteriser shade 3.1 screens that the sprite shader then discarded.
  const platform::FragmentCount clear = Count(CanvasAt("0"));
  EXPECT_LT(static_cast<double>(clear.shaded), 0.01 * kScreen);
  // Just above the shader's cut-off they still draw: the image alone fills the screen.
  const platform::FragmentCount faint = Count(CanvasAt("0.004"));
  EXPECT_GT(static_cast<double>(faint.written), 1.0 * kScreen);
}

}  // namespace
}  // namespace rendertest
