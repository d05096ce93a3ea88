// A death as a player sees it, in a real window (under xvfb-run): the character walked off into
// the water or run into spikes by the stick, the run stepped without drawing, and only the
// moments looked at drawn: 0.05, 0.3, 0.8 and 1.2 s after the death. What an effect adds is the
// difference between the frame drawn with it and drawn again with it hidden. TC_RENDER_TEST_SHOTS
// names a folder to keep the pictures in.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/runner/Runner.h"
#include "player/PlayerMov.h"
#include "run/Manager.h"
#include "support/EngineFixture.h"
#include "support/Screenshot.h"

namespace {

using testsupport::Shot;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kFrame = 1.0 / 60.0;

// A long floor with a spike bed on it, to the right of the start as the camera sees it.
constexpr const char* kSpikeCourse = R"({"object": {"name": "SpikeRun", "children": [
  {"prefab": "prefabs/Platform.json", "name": "Floor", "position": [-10, 0, 0], "scale": [3, 1, 1]},
  {"prefab": "prefabs/Spike.json", "name": "Spikes", "position": [-14, 0, 0]}]}})";

class DeathScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (window_ || !std::getenv("DISPLAY")) return;
    try {
      const platform::WindowSettings settings{"death shots", kWidth, kHeight, false, false};
      window_ = std::make_unique<platform::GlWindow>(settings);
    } catch (const std::exception&) {
      window_.reset();
    }
  }
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
    ASSERT_TRUE(window_) << "no GL window";
    ASSERT_EQ(window_->driver(), "x11");
  }
  void TearDown() override {
    if (session_) renderer().Detach();
  }

  // The level on `course` with the script given (JSON text); nothing is drawn until Draw.
  void Start(const std::string& course, const std::string& script) {
    const auto file = temp.Write("script.json", script);
    std::vector<std::string> args = {"--level",  "0",           "--course",   course,
                                     "--script", file.string(), "--data-dir", (temp.path() / "data").string()};
    // The game's record and skin holder are one a process: the last run's go before the next.
    session_.reset();
    session_ = std::make_unique<platform::RunSession>(platform::ParseCommandLine(args));
    engine().SetScreenSize(kWidth, kHeight);
    // Scene 0 comes first; the level scene loads at the end of a frame.
    for (int i = 0; i < 10 && !engine().Find("PlayerPrefab"); ++i) session_->Step(kFrame);
    ASSERT_NE(engine().Find("PlayerPrefab"), nullptr);
  }
  platform::Engine& engine() { return session_->engine(); }
  platform::Renderer& renderer() { return engine().System<platform::Renderer>(); }
  game::PlayerMov& player() { return *engine().Find("PlayerPrefab")->GetComponent<game::PlayerMov>(); }

  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) session_->Step(kFrame);
  }
  // Steps until the character's death count rises, at most `frames` frames.
  bool StepToDeath(int frames) {
    const int before = player().numDeaths;
    for (int i = 0; i < frames; ++i) {
      session_->Step(kFrame);
      if (player().numDeaths > before) return true;
    }
    return false;
  }

  // The current moment drawn once, kept under `name` when that is given.
  Shot Draw(const std::string& name = "") {
    renderer().Attach(window_->shaderVersion());
    renderer().Draw(engine());
    Shot shot;
    shot.w = kWidth;
    shot.h = kHeight;
    shot.px = renderer().ReadPixels();
    if (!name.empty()) {
      if (const char* dir = std::getenv("TC_RENDER_TEST_SHOTS")) {
        renderer().SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
      }
    }
    renderer().Detach();
    return shot;
  }
  // The pixels the object at `path` changes in the current moment's picture.
  struct Added {
    int pixels = 0;
    int warm = 0;  // of them, more red than blue (the character's pink, a hit's red and yellow)
    glm::vec2 centre{0.0f};  // their middle, from the top left
  };
  Added WhatItAdds(const std::string& path, const std::string& name = "") {
    platform::GameObject* o = engine().FindByPath(path);
    if (!o) {
      ADD_FAILURE() << "no object " << path;
      return {};
    }
    const Shot with = Draw(name);
    const bool was = o->activeSelf();
    o->SetActive(false);
    const Shot without = Draw();
    o->SetActive(was);
    Added a;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const glm::ivec3 p = with.At(x, y), q = without.At(x, y);
        const glm::ivec3 d = glm::abs(p - q);
        if (std::max({d.r, d.g, d.b}) <= 24) continue;
        ++a.pixels;
        a.warm += p.r > p.b + 40;
        a.centre += glm::vec2(x, y);
      }
    }
    if (a.pixels > 0) a.centre /= static_cast<float>(a.pixels);
    return a;
  }
  // How far the flash takes the picture toward its colour, 0 (not at all) to 1 (all the way):
  // the moment drawn with the flash and again without it.
  float FlashStrength() {
    platform::GameObject& flash = *engine().FindByPath("FeedbackCanvas/Flash");
    const glm::vec3 colour = glm::vec3(flash.GetComponent<platform::Image>()->color) * 255.0f;
    const Shot with = Draw();
    flash.SetActive(false);
    const Shot without = Draw();
    flash.SetActive(true);
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < kHeight; y += 4) {
      for (int x = 0; x < kWidth; x += 4) {
        const glm::vec3 p(with.At(x, y)), q(without.At(x, y));
        for (int c = 0; c < 3; ++c) {
          // Channels already near the flash's colour say nothing of its strength.
          if (std::abs(colour[c] - q[c]) < 40.0f) continue;
          sum += (p[c] - q[c]) / (colour[c] - q[c]);
          ++n;
        }
      }
    }
    return n > 0 ? static_cast<float>(sum / n) : 0.0f;
  }

  static std::unique_ptr<platform::GlWindow> window_;
  testsupport::TempDir temp;
  std::unique_ptr<platform::RunSession> session_;
};

std::unique_ptr<platform::GlWindow> DeathScreenshotTest::window_;

constexpr int kScreen = kWidth * kHeight;

// Walked off the start into the water, far below at the start of the level and close under it
// later on: the flash over everything first, a splash on the surface that a player cannot miss
// while the camera follows the character back up, a pop marking the start it is back on, and
// nothing of it all left once the sequence is over.
TEST_F(DeathScreenshotTest, AWaterDeathSplashesAndMarksTheRespawn) {
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"water_far", R"([{"at": 0.5, "stick": [-1, 0]}, {"at": 0.9, "stick": [0, 0]}])"},
      {"water_near", R"([{"at": 0.3, "set": {"ref": "Water", "component": "Water", "field": "moveSpeed", "value": 0}},
                          {"at": 0.3, "place": {"ref": "Water", "position": [0, -6.5, 0]}},
                          {"at": 0.5, "stick": [-1, 0]}, {"at": 0.9, "stick": [0, 0]}])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Start("courses/FirstClimb.json", c.script));
    ASSERT_TRUE(StepToDeath(60 * 6)) << "the character never reached the water";
    const glm::vec3 spawn = engine().Find("Manager")->GetComponent<game::Manager>()->spawnpoint;

    StepFrames(3);  // 0.05 s
    Draw(std::string(c.name) + "_0.05");
    EXPECT_GT(FlashStrength(), 0.4f);

    StepFrames(15);  // 0.3 s
    const Added splash = WhatItAdds("Feedback/Splash", std::string(c.name) + "_0.3");
    EXPECT_GE(splash.pixels, kScreen * 2 / 100) << "the splash covers " << 100.0 * splash.pixels / kScreen << " %";
    EXPECT_LT(splash.warm, splash.pixels / 20) << "white and blue";
    const Added pop = WhatItAdds("Feedback/RespawnPop");
    EXPECT_GT(pop.pixels, 2000) << "the respawn is marked";
    const glm::vec3 seen = platform::Camera::main(engine())->WorldToScreenPoint(spawn);
    EXPECT_NEAR(pop.centre.x, seen.x, 40.0f);
    EXPECT_NEAR(pop.centre.y, kHeight - seen.y, 40.0f);

    StepFrames(30);  // 0.8 s
    Draw(std::string(c.name) + "_0.8");
    StepFrames(24);  // 1.2 s
    Draw(std::string(c.name) + "_1.2");
    for (const char* effect : {"Feedback/Splash", "Feedback/Fallen", "Feedback/RespawnPop", "FeedbackCanvas/Flash"}) {
      EXPECT_EQ(WhatItAdds(effect).pixels, 0) << effect << " is over";
    }
  }
}

// Close under the start, with the water kept where it is at the respawn, the character's double
// stays where it went in once the character is back, and goes under the water: less and less of
// it shows, lower and lower.
TEST_F(DeathScreenshotTest, TheDoubleSinksWhereTheCharacterWentIn) {
  ASSERT_NO_FATAL_FAILURE(Start("courses/FirstClimb.json", R"([
    {"at": 0.3, "set": {"ref": "Water", "component": "Water", "field": "moveSpeed", "value": 0}},
    {"at": 0.3, "place": {"ref": "Water", "position": [0, -6.5, 0]}},
    {"at": 0.3, "set": {"ref": "Manager", "component": "Manager", "field": "waterRepInt", "value": 6}},
    {"at": 0.5, "stick": [-1, 0]}, {"at": 0.9, "stick": [0, 0]}])"));
  ASSERT_TRUE(StepToDeath(60 * 6));
  // Seen without the splash over it.
  engine().FindByPath("Feedback/Splash")->SetActive(false);
  std::vector<Added> seen;
  for (int frames : {12, 18, 18, 18}) {  // 0.2, 0.5, 0.8 and 1.1 s
    StepFrames(frames);
    seen.push_back(WhatItAdds("Feedback/Fallen", "sinking_" + std::to_string(seen.size())));
  }
  // Its pink shows less and less as the water closes over it, lower and lower.
  EXPECT_GT(seen[0].warm, 250) << "the double where the character went in";
  EXPECT_LT(seen[2].warm, seen[0].warm / 2) << "going under";
  EXPECT_GT(seen[2].centre.y, seen[0].centre.y) << "and down";
  EXPECT_LT(seen[3].warm, seen[0].warm / 10) << "under by the end of the sequence";
}

// Run into the spike bed: a red flash, then a star-burst of its own where it hit, warm where
// the water's is white, and no splash at all; the double is knocked away.
TEST_F(DeathScreenshotTest, ASpikeDeathBurstsInItsOwnColours) {
  const auto course = temp.Write("SpikeRun.json", kSpikeCourse);
  ASSERT_NO_FATAL_FAILURE(Start(course.string(), R"([{"at": 0.5, "stick": [1, 0]}, {"at": 0.9, "stick": [0, 0]}])"));
  ASSERT_TRUE(StepToDeath(60 * 4)) << "the character never reached the spikes";

  StepFrames(3);
  Draw("spike_0.05");
  EXPECT_GT(FlashStrength(), 0.35f);
  const glm::vec4 flash = engine().FindByPath("FeedbackCanvas/Flash")->GetComponent<platform::Image>()->color;
  EXPECT_GT(flash.r, flash.b + 0.5f) << "a red flash";

  StepFrames(15);
  const Added burst = WhatItAdds("Feedback/SpikeBurst", "spike_0.3");
  EXPECT_GE(burst.pixels, kScreen / 100);
  EXPECT_GT(burst.warm, burst.pixels / 3) << "red and yellow, not the water's white";
  EXPECT_EQ(WhatItAdds("Feedback/Splash").pixels, 0) << "not the water's splash";
  EXPECT_GT(WhatItAdds("Feedback/Fallen").pixels, 300) << "the double knocked away";

  StepFrames(30);
  Draw("spike_0.8");
  StepFrames(24);
  Draw("spike_1.2");
  EXPECT_EQ(WhatItAdds("Feedback/SpikeBurst").pixels, 0);
  EXPECT_EQ(WhatItAdds("Feedback/Fallen").pixels, 0);
}

}  // namespace
