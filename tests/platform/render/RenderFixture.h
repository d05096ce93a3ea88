#pragma once
// Render tests draw fixture scenes into a real window on the X display the test was started
// with (xvfb-run) and read the pixels back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "support/EngineFixture.h"

namespace rendertest {

struct Pixel {
  int r, g, b;
};

class RenderTest : public testsupport::EngineTest {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // Loads the scene and draws one frame; pixels are then read with At().
  void Draw(const std::string& sceneJson);
  void DrawAgain();
  // x, y from the top left of the frame.
  Pixel At(int x, int y) const;
  Pixel At(float fx, float fy) const { return At(static_cast<int>(fx * kWidth), static_cast<int>(fy * kHeight)); }
  // The number of pixels inside the box that differ from `background` by more than `tolerance`.
  int CountDiffering(int x0, int y0, int x1, int y1, Pixel background, int tolerance = 12) const;
  platform::Renderer& renderer() { return engine().System<platform::Renderer>(); }

  static std::unique_ptr<platform::GlWindow> window_;
  std::vector<std::uint8_t> pixels_;
};

// A scene holding a main camera at (0, 0, -10) looking along +Z, a sun, and `objects`.
std::string SceneWith(const std::string& objects, const std::string& background = "[0.2, 0.4, 0.6, 1]");
bool Near(Pixel p, Pixel q, int tolerance = 6);

}  // namespace rendertest
