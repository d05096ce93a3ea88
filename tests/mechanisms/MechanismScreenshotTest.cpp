// The moving pieces in a real window (under xvfb-run), on the course made of them: the ferry that
// runs by itself in its teal with turning cogs, the lift that waits for a rider in amber with its
// pad, the hammer's red spiked head. The pictures are kept for a look when asked for.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"
#include "support/Screenshot.h"

namespace {

using testsupport::ReadPng;
using testsupport::Shot;

class MechanismScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
    ASSERT_TRUE(platform::RunnerExtensions::Window());
  }

  // Plays the course in a window for `seconds` and keeps the last frame; TC_SHOT_DIR keeps a copy.
  Shot Play(const std::string& name, const std::string& seconds, const std::string& script = "") {
    const auto file = temp.path() / (name + ".png");
    std::vector<std::string> args = {"--level", "0", "--course", "courses/Clockwork.json", "--frame-dt", "0.016666666666666666",
                                     "--seconds", seconds,
                                     "--screenshot", file.string(), "--data-dir", (temp.path() / "data").string()};
    if (!script.empty()) {
      args.push_back("--script");
      args.push_back(temp.Write(name + ".json", script).string());
    }
    session = std::make_unique<platform::RunSession>(platform::ParseCommandLine(args));
    EXPECT_EQ(platform::RunnerExtensions::Window()(*session), 0);
    if (const char* keep = std::getenv("TC_SHOT_DIR")) {
      std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return ReadPng(file);
  }

  // The colour where the camera sees the world point, or nothing when it is off the picture.
  std::optional<glm::ivec3> Seen(const Shot& shot, const glm::vec3& world) {
    platform::Engine& e = session->engine();
    const platform::Camera* camera = platform::Camera::main(e);
    if (!camera) return std::nullopt;
    const glm::vec3 s = camera->WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x * shot.w / e.screenWidth());
    const int y = shot.h - 1 - static_cast<int>(s.y * shot.h / e.screenHeight());
    if (x < 0 || y < 0 || x >= shot.w || y >= shot.h) return std::nullopt;
    return shot.At(x, y);
  }
  glm::vec3 Where(const std::string& path) { return session->engine().FindByPath(path)->transform().position(); }

  testsupport::TempDir temp;
  std::unique_ptr<platform::RunSession> session;
};

TEST_F(MechanismScreenshotTest, ASelfRunningFerryAndALiftThatWaitsLookDifferent) {
  // From the landing, the ferry comes in on one side and the lift stands on the other.
  const Shot shot = Play("ferry-and-lift", "4", R"([{"at": 1.5, "place": {"ref": "PlayerPrefab", "position": [-41, 1.5, 0]}}])");
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  // The side of the ferry's slab and of the lift's, below their tops.
  const auto ferry = Seen(shot, Where("Clockwork/Ferry") + glm::vec3(0.0f, -0.7f, 4.0f));
  const auto lift = Seen(shot, Where("Clockwork/Lift") + glm::vec3(0.0f, -0.7f, 4.0f));
  ASSERT_TRUE(ferry && lift) << "both on screen";
  EXPECT_GT(ferry->b, ferry->r + 60) << "teal";
  EXPECT_GT(ferry->g, ferry->r + 40);
  EXPECT_GT(lift->r, lift->b + 100) << "amber";
  EXPECT_GT(lift->g, lift->b + 40);
  // The ferry's cogs on its front face are dark metal.
  const auto cog = Seen(shot, Where("Clockwork/Ferry/Visual/GearLeft"));
  ASSERT_TRUE(cog);
  EXPECT_LT(cog->r + cog->g + cog->b, 3 * 130);
}

TEST_F(MechanismScreenshotTest, TheHammerHeadReadsAsDanger) {
  // The character waits on the hammer's yard, clear of the swing.
  const Shot shot = Play("hammer", "4", R"([{"at": 1.5, "place": {"ref": "PlayerPrefab", "position": [-113, 21.5, 0]}}])");
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  // On the drum's face next to the spike that points at the camera.
  const platform::Transform& drum = session->engine().FindByPath("Clockwork/Hammer/Pivot/Head")->transform();
  const auto head = Seen(shot, drum.TransformPoint({0.9f, 0.0f, 1.35f}));
  ASSERT_TRUE(head) << "the head on screen";
  EXPECT_GT(head->r, head->g + 90) << "red";
  EXPECT_GT(head->r, head->b + 90);
}

}  // namespace
