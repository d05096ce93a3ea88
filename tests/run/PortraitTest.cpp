// The first level held upright: the view keeps the landscape width, so the platforms beside the
// start stay on screen.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "run/LevelFixture.h"

namespace {

class PortraitTest : public gametest::LevelTest {};

TEST_F(PortraitTest, TheNextPlatformsStayInViewUpright) {
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 1280}, std::pair{1080, 2400}}) {
    platform::EngineConfig config = engine().config();
    config.screenWidth = w;
    config.screenHeight = h;
    Restart(config);
    StartLevel(ShippedCourse("FirstClimb"));
    RunFor(0.5);
    const auto& camera = On<platform::Camera>("Camera");
    for (const char* platform : {"FirstClimb/Platform01", "FirstClimb/Platform02"}) {
      const glm::vec3 seen = camera.WorldToViewportPoint(Object(platform).transform().position());
      EXPECT_GT(seen.x, 0.05f) << platform << " at " << w << "x" << h;
      EXPECT_LT(seen.x, 0.95f) << platform << " at " << w << "x" << h;
      EXPECT_GT(seen.z, 0.0f);
    }
  }
}

}  // namespace
