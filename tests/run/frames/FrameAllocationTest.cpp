// A frame of the level in play allocates nothing once the level has settled: every C++ heap
// allocation is counted (the global operator new is replaced in this program) over 600 frames
// of the character pacing its start platform, headless and in a window.
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Joystick.h"
#include "run/Manager.h"
#include "support/CountingNew.h"
#include "support/EngineFixture.h"
#include "water/Water.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCounted = 600;

class FrameAllocationTest : public ::testing::Test {
 protected:
  void Start(bool headless) {
    platform::Log::SetEcho(false);
    std::vector<std::string> args = {"--level", "0", "--course", "courses/FirstClimb.json", "--data-dir",
                                     (temp.path() / "data").string()};
    if (headless) args.insert(args.begin(), "--headless");
    session = std::make_unique<platform::RunSession>(platform::ParseCommandLine(args));
    // Scene 0, then the level scene and its course.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(session->Step(kFrame));
  }

  // The clock and the water are held, the character walks to and fro on its start platform (a fifth of a second each way).
  void Frame(int i, const std::function<void()>& afterStep = {}) {
    platform::Engine& e = session->engine();
    if (!manager) manager = &e.Find("Manager")->RequireComponent<game::Manager>();
    if (!water) water = &e.Find("Water")->RequireComponent<game::Water>();
    manager->timer = 60.0f;
    water->moveSpeed = 0.0f;
    if (platform::Joystick* stick = platform::Joystick::InUse(e)) stick->SetScriptedInput({(i / 12) % 2 ? 0.25f : -0.25f, 0.0f});
    ASSERT_TRUE(session->Step(kFrame));
    if (afterStep) afterStep();
  }

  // Allocations over the counted frames, after two seconds to settle.
  long Count(const std::function<void()>& afterStep = {}) {
    for (int i = 0; i < 120; ++i) Frame(i, afterStep);
    testsupport::gAllocations = 0;
    testsupport::gCountAllocations = true;
    for (int i = 120; i < 120 + kCounted; ++i) Frame(i, afterStep);
    testsupport::gCountAllocations = false;
    return testsupport::gAllocations.load();
  }

  void ExpectStillOnPlatform() {
    const glm::vec3 p = session->engine().Find("PlayerPrefab")->transform().position();
    EXPECT_GT(p.y, -1.0f) << "the character fell off its platform, so the frames were not of the level in play";
  }

  testsupport::TempDir temp;
  std::unique_ptr<platform::RunSession> session;
  game::Manager* manager = nullptr;
  game::Water* water = nullptr;
};

TEST_F(FrameAllocationTest, HeadlessLevelFramesAllocateNothing) {
  Start(true);
  EXPECT_EQ(Count(), 0) << "heap allocations over " << kCounted << " frames";
  ExpectStillOnPlatform();
}

TEST_F(FrameAllocationTest, WindowedLevelFramesAllocateNothing) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
  Start(false);
  platform::GlWindow window(platform::WindowSettings{});
  platform::Renderer& renderer = session->engine().System<platform::Renderer>();
  renderer.Attach(window.shaderVersion());
  const long n = Count([&] {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    window.Swap();
  });
  EXPECT_EQ(n, 0) << "heap allocations over " << kCounted << " drawn frames";
  EXPECT_GT(renderer.lastDrawCalls(), 0);
  ExpectStillOnPlatform();
  renderer.Detach();
}

}  // namespace
