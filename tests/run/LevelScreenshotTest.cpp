// The level in play in a real window (under xvfb-run): the character, the water in its colour
// and the run timer all reach the screen; a taken candy counts down in its message slot while
// the course's other candies wait in view.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UIRect.h"
#include "player/Collectable.h"
#include "player/PowerUpUI.h"
#include "platform/runner/Runner.h"
#include "run/Manager.h"
#include "support/EngineFixture.h"
#include "support/Screenshot.h"

namespace {

using testsupport::ReadPng;
using testsupport::Shot;

// Counts the pixels of a region (fractions of the shot) that pass `test`.
template <class F>
int Count(const Shot& shot, glm::vec2 from, glm::vec2 to, F&& test) {
  int n = 0;
  for (int y = static_cast<int>(shot.h * from.y); y < static_cast<int>(shot.h * to.y); ++y) {
    for (int x = static_cast<int>(shot.w * from.x); x < static_cast<int>(shot.w * to.x); ++x) n += test(shot.At(x, y));
  }
  return n;
}

class LevelScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
    ASSERT_TRUE(platform::RunnerExtensions::Window());
  }
  // Runs the game in a window with these options for `seconds` and reads the last frame back.
  // The PNG stays in the test's folder under `name`.
  Shot RunGame(const std::string& name, double seconds, std::vector<std::string> args) {
    file = temp.path() / (name + ".png");
    args.insert(args.end(), {"--frame-dt", "0.016666666666666666", "--seconds", std::to_string(seconds), "--screenshot",
                             file.string(), "--data-dir", (temp.path() / "data").string()});
    // The game's record and skin holder are one a process: the last run's go before the next.
    session.reset();
    session = std::make_unique<platform::RunSession>(platform::ParseCommandLine(args));
    EXPECT_EQ(platform::RunnerExtensions::Window()(*session), 0);
    return ReadPng(file);
  }
  // The first level with the script given (JSON text).
  Shot Run(const std::string& name, double seconds, const std::string& script = "[]",
           const std::vector<std::string>& more = {}) {
    std::vector<std::string> args = {"--level", "0", "--course", "courses/FirstClimb.json", "--script",
                                     temp.Write(name + ".json", script).string()};
    args.insert(args.end(), more.begin(), more.end());
    return RunGame(name, seconds, args);
  }
  // Copies the last shot into the folder TC_RENDER_TEST_SHOTS names, when it is set.
  void KeepShot() const {
    if (const char* dir = std::getenv("TC_RENDER_TEST_SHOTS")) {
      std::filesystem::copy_file(file, std::filesystem::path(dir) / file.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  testsupport::TempDir temp;
  std::filesystem::path file;
  std::unique_ptr<platform::RunSession> session;
};

TEST_F(LevelScreenshotTest, CharacterWaterAndTimerAreOnScreen) {
  const Shot shot = Run("level", 2.5);
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  platform::RunSession& s = *session;

  platform::Engine& e = s.engine();
  const platform::Camera* camera = platform::Camera::main(e);
  ASSERT_NE(camera, nullptr);
  const glm::vec3 where = camera->WorldToScreenPoint(e.Find("PlayerPrefab")->transform().position());
  const int px = static_cast<int>(where.x * shot.w / e.screenWidth());
  const int py = shot.h - 1 - static_cast<int>(where.y * shot.h / e.screenHeight());
  // The character's pink (the first skin's), where the camera sees it; its face and light belly
  // take the middle.
  int pink = 0;
  for (int y = py - 12; y <= py + 12; ++y) {
    for (int x = px - 12; x <= px + 12; ++x) {
      const glm::ivec3 c = shot.At(x, y);
      pink += c.r > c.b + 10 && c.r > c.g + 40;
    }
  }
  EXPECT_GT(pink, 150) << "around " << px << "," << py;

  // The water fills the bottom of the view, blue over green over red, and a greyscale copy
  // tells it from the sky: it is clearly darker.
  const glm::ivec3 water = shot.At(shot.w / 4, shot.h * 9 / 10);
  EXPECT_GT(water.b, water.g);
  EXPECT_GT(water.g, water.r);
  const glm::ivec3 sky = shot.At(shot.w / 8, shot.h * 3 / 10);
  auto grey = [](glm::ivec3 c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
  EXPECT_LT(grey(water), grey(sky) * 0.8) << "water " << water.r << "," << water.g << "," << water.b << ", sky " << sky.r
                                           << "," << sky.g << "," << sky.b;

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

namespace {

TEST_F(LevelScreenshotTest, EscapeShowsThePauseMenuOverTheDimmedLevel) {
  const Shot shot = Run("pause", 2.0, R"([{"at": 1.0, "key": "escape"}])");
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  // The card's dark purple fills the middle; the title's warm yellow sits at its top.
  const glm::ivec3 card = shot.At(shot.w / 2, shot.h * 88 / 100);
  EXPECT_LT(card.r, 60);
  EXPECT_GT(card.b, card.g);
  const int title = Count(shot, {0.4f, 0.1f}, {0.6f, 0.2f}, [](glm::ivec3 c) { return c.r > 220 && c.g > 180 && c.b < 140; });
  EXPECT_GT(title, 400);
  // The green Resume button under it, and the switches' white knobs.
  const glm::ivec3 resume = shot.At(shot.w / 2 - 100, shot.h * 26 / 100);
  EXPECT_GT(resume.g, resume.r + 60);
  EXPECT_GT(resume.g, resume.b + 30);
  // Outside the card the level shows through, darkened.
  const glm::ivec3 side = shot.At(shot.w / 20, shot.h / 2);
  EXPECT_LT(side.b, 150);
  EXPECT_GT(side.b, side.r);
}

}  // namespace

namespace {

TEST_F(LevelScreenshotTest, TheReviveButtonShowsTheHouseAdWithItsCountdownAndSkipButton) {
  // Out of time after a second, then a tap on Revive (1280 x 720 screen, origin bottom left).
  const Shot shot = Run("house_ad", 3.6, R"([
    {"at": 1.0, "set": {"ref": "Manager", "component": "Manager", "field": "timer", "value": 0.01}},
    {"at": 2.0, "tap": [640, 293]}])");
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  ASSERT_NE(session->engine().Find("HouseAd"), nullptr) << "the ad is on screen";
  // The card's picture: sky blue over the water's deep blue, across the card's width.
  const glm::ivec3 sky = shot.At(shot.w * 45 / 100, shot.h * 20 / 100);
  EXPECT_GT(sky.b, 200);
  EXPECT_GT(sky.b, sky.r + 80);
  const glm::ivec3 water = shot.At(shot.w * 45 / 100, shot.h * 33 / 100);
  EXPECT_GT(water.b, water.g + 60);
  EXPECT_LT(water.r, 60);
  // The countdown bar has filled part of its way in yellow, the rest dark.
  const int yellow = Count(shot, {0.3f, 0.58f}, {0.7f, 0.62f}, [](glm::ivec3 c) { return c.r > 220 && c.g > 160 && c.b < 120; });
  const int dark = Count(shot, {0.3f, 0.58f}, {0.7f, 0.62f}, [](glm::ivec3 c) { return c.r < 30 && c.g < 30; });
  EXPECT_GT(yellow, 1000);
  EXPECT_GT(dark, yellow);
  // The purple skip button near the card's bottom, with its white label.
  const glm::ivec3 skip = shot.At(shot.w / 2 - 80, shot.h * 75 / 100);
  EXPECT_GT(skip.b, skip.g + 40);
  EXPECT_GT(skip.r, 80);
  const int label = Count(shot, {0.46f, 0.72f}, {0.54f, 0.79f}, [](glm::ivec3 c) { return c.r > 235 && c.g > 235 && c.b > 235; });
  EXPECT_GT(label, 150);
  // Everything around the card is dimmed.
  const glm::ivec3 side = shot.At(shot.w / 20, shot.h * 3 / 10);
  EXPECT_LT(side.b, 110);
}

// The hue of a colour in degrees, 0..360 (red 0, green 120, blue 240).
float Hue(glm::vec3 c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  if (hi - lo < 1e-4f) return 0.0f;
  float h = hi == c.r ? (c.g - c.b) / (hi - lo) : hi == c.g ? 2.0f + (c.b - c.r) / (hi - lo) : 4.0f + (c.r - c.g) / (hi - lo);
  h *= 60.0f;
  return h < 0.0f ? h + 360.0f : h;
}

// Which of the colours has the hue nearest to `c`'s.
int NearestHue(glm::vec3 c, const std::vector<glm::vec4>& colours) {
  int best = -1;
  float bestDistance = 1e9f;
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const float d = std::abs(std::remainder(Hue(c) - Hue(glm::vec3(colours[k])), 360.0f));
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(k);
    }
  }
  return best;
}

// The same moment of the first level in each water colour: the character beside the waterfall,
// the water risen to the platforms below it. The sky is the colour itself, the water a deeper
// shade of it (darker in a greyscale copy) that foams round the platform standing in it, and the
// waterfall falls in the colour too. TC_RENDER_TEST_SHOTS names a folder to keep the five in.
TEST_F(LevelScreenshotTest, EachWaterColourTintsTheSkyTheWaterAndTheWaterfall) {
  for (int colour = 0; colour < 5; ++colour) {
    SCOPED_TRACE(colour);
    const std::string script = R"([
      {"at": 0, "set": {"ref": "DataManager", "component": "SaveData", "field": "waterColor", "value": )" +
                               std::to_string(colour) + R"(}},
      {"at": 0.3, "set": {"ref": "Water", "component": "Water", "field": "moveSpeed", "value": 0}},
      {"at": 0.3, "set": {"ref": "Manager", "component": "Manager", "field": "shouldCount", "value": false}},
      {"at": 0.3, "place": {"ref": "PlayerPrefab", "position": [32, 37.5, 0]}},
      {"at": 0.4, "place": {"ref": "Water", "position": [32, 29, 0]}}])";
    const Shot shot = Run("water_" + std::to_string(colour), 2.5, script);
    ASSERT_GT(shot.w, 0) << "no screenshot written";
    KeepShot();
    platform::Engine& e = session->engine();
    const auto& colours = e.Find("Manager")->GetComponent<game::Manager>()->colors;
    const auto average = [&](glm::vec2 from, glm::vec2 to) {
      glm::vec3 sum(0.0f);
      int n = 0;
      for (int y = static_cast<int>(shot.h * from.y); y < static_cast<int>(shot.h * to.y); ++y) {
        for (int x = static_cast<int>(shot.w * from.x); x < static_cast<int>(shot.w * to.x); ++x, ++n) sum += glm::vec3(shot.At(x, y));
      }
      return sum / (255.0f * static_cast<float>(std::max(n, 1)));
    };
    auto grey = [](glm::vec3 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; };
    // Clouds drift across the sky: the colour shows wherever they leave it open, a good part of
    // the band above the platforms.
    const glm::vec3 tint(colours[static_cast<std::size_t>(colour)]);
    int open = 0, band = 0;
    for (int y = static_cast<int>(shot.h * 0.12f); y < static_cast<int>(shot.h * 0.3f); ++y) {
      for (int x = static_cast<int>(shot.w * 0.25f); x < static_cast<int>(shot.w * 0.75f); ++x, ++band) {
        open += glm::length(glm::vec3(shot.At(x, y)) / 255.0f - tint) < 0.05f;
      }
    }
    EXPECT_GT(open, band / 5) << "the sky is the colour";
    const glm::vec3 sky = tint;
    const glm::vec3 water = average({0.05f, 0.9f}, {0.2f, 0.97f});
    EXPECT_EQ(NearestHue(water, colours), colour) << "the water's hue";
    EXPECT_LT(grey(water), grey(sky) * 0.8f) << "the water reads darker than the sky";
    // The waterfall, halfway between the ledge and the water.
    const platform::Camera& camera = *platform::Camera::main(e);
    const glm::vec3 fall = camera.WorldToScreenPoint({41.5f, 45.0f, 7.0f});
    const glm::vec2 at(fall.x / e.screenWidth(), 1.0f - fall.y / e.screenHeight());
    const glm::vec3 falling = average(at - glm::vec2(0.01f), at + glm::vec2(0.01f));
    EXPECT_EQ(NearestHue(falling, colours), colour) << "the waterfall's hue";
  }
}

// Pixels of a screen rectangle (origin bottom left, as the UI lays out) that pass `test`.
int Count(const Shot& shot, const platform::Engine& e, const platform::Rect& r,
          const std::function<bool(glm::ivec3)>& test) {
  const float sx = static_cast<float>(shot.w) / e.screenWidth(), sy = static_cast<float>(shot.h) / e.screenHeight();
  int n = 0;
  for (int y = static_cast<int>(r.min.y * sy); y < static_cast<int>(r.max.y * sy); ++y) {
    for (int x = static_cast<int>(r.min.x * sx); x < static_cast<int>(r.max.x * sx); ++x) {
      if (x >= 0 && y >= 0 && x < shot.w && y < shot.h) n += test(shot.At(x, shot.h - 1 - y));
    }
  }
  return n;
}

// Up the first hops: the timer freeze on the second platform is taken, the spawn point's candy
// and the feather under the far platform are in view.
TEST_F(LevelScreenshotTest, MessageSlotCountsDownWithTheCandiesInView) {
  std::ifstream climb(std::string(TC_TEST_DIR) + "/scripts/climb_first_course.json");
  const std::string script((std::istreambuf_iterator<char>(climb)), std::istreambuf_iterator<char>());
  const Shot shot = Run("candies", 2.5, script, {"--seed", "1"});
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  platform::Engine& e = session->engine();

  const auto* slots = e.Find("MessagesCanvas")->GetComponent<game::PowerUpUI>();
  ASSERT_TRUE(slots->active01);
  EXPECT_FALSE(slots->active02);
  platform::GameObject& message = *e.FindByPath("MessagesCanvas/Message1");
  const auto& counter = *e.FindByPath("MessagesCanvas/Message1/Counter")->GetComponent<platform::Text>();
  EXPECT_EQ(counter.text, "9");
  // The panel is out, dark behind its white number and the icy icon.
  const platform::Rect panel = message.GetComponent<platform::UIRect>()->ScreenRect();
  EXPECT_GT(panel.size().x, 100.0f);
  const auto dark = [](glm::ivec3 c) { return c.r < 80 && c.g < 80 && c.b < 110; };
  const auto white = [](glm::ivec3 c) { return c.r > 235 && c.g > 235 && c.b > 235; };
  const auto icy = [](glm::ivec3 c) { return c.b > 200 && c.g > 180 && c.r > 120 && c.r < 200; };
  const platform::Rect digits = e.FindByPath("MessagesCanvas/Message1/Counter")->GetComponent<platform::UIRect>()->ScreenRect();
  const platform::Rect icon = e.FindByPath("MessagesCanvas/Message1/Icon")->GetComponent<platform::UIRect>()->ScreenRect();
  EXPECT_GT(Count(shot, e, panel, dark), 4000);
  EXPECT_GT(Count(shot, e, digits, white), 100);
  EXPECT_GT(Count(shot, e, icon, icy), 200);

  // Each waiting candy shows its colours where the camera sees it: warm or lavender pixels
  // that neither the sky nor the water has.
  const platform::Camera* camera = platform::Camera::main(e);
  ASSERT_NE(camera, nullptr);
  int candies = 0;
  for (const auto& o : e.objects()) {
    const auto* c = o->GetComponent<game::Collectable>();
    if (!c || c->type == 0 || c->type == -2 || !o->activeInHierarchy()) continue;
    if (o->name == "TimerFreeze" && o->transform().parent()) continue;  // the one taken
    const glm::vec3 p = camera->WorldToScreenPoint(o->transform().position());
    const platform::Rect around{{p.x - 25.0f, p.y - 25.0f}, {p.x + 25.0f, p.y + 25.0f}};
    EXPECT_GT(Count(shot, e, around, [](glm::ivec3 c) { return c.r > 150; }), 40) << o->name << " not seen";
    ++candies;
  }
  EXPECT_EQ(candies, 2);
}

// The notice's deep red behind its text, over whatever the screen shows.
bool NoticeRed(glm::ivec3 c) { return c.r > 95 && c.r < 135 && c.g < 40 && c.b < 55; }

platform::Rect NoticeArea(const platform::Engine& e) {
  return platform::Renderer::NoticeArea(glm::vec2(e.screenWidth(), e.screenHeight()));
}

// A course that cannot be built: the player is told why, over the world map they are back on.
TEST_F(LevelScreenshotTest, ACourseThatCannotBeBuiltIsShownOverTheWorldMap) {
  const auto course = temp.Write("Bad.json", R"({"object": {"name": "Bad", "children": [
    {"name": "Ground", "components": [{"type": "BoxCollider", "sise": [1, 1, 1]}]}]}})");
  const Shot shot = RunGame("bad_course", 2.0, {"--course", course.string()});
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  const platform::Engine& e = session->engine();
  EXPECT_EQ(e.sceneBuildIndex(), 2);
  EXPECT_GT(Count(shot, e, NoticeArea(e), NoticeRed), 30000);
}

// A listed course that cannot be built fails the level scene's load: the world map that asked
// for it comes back with the reason over it, rather than staying behind its closed curtain.
TEST_F(LevelScreenshotTest, ALevelSceneThatFailsToLoadBringsTheWorldMapBackWithTheReason) {
  const auto assets = temp.path() / "assets";
  std::filesystem::copy(TC_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
  const auto tutorial = assets / "courses/Tutorial.json";
  nlohmann::json course = nlohmann::json::parse(std::ifstream(tutorial));
  course["object"]["components"].push_back({{"type", "BoxCollider"}, {"sise", {1, 1, 1}}});
  std::ofstream(tutorial) << course.dump();
  // Enter chooses the first level, Enter again plays it; the curtain closes, the load fails.
  const auto script = temp.Write("play.json", R"([{"at": 1.5, "key": "return"}, {"at": 2.0, "key": "return"}])");
  const Shot shot =
      RunGame("map_back", 4.5, {"--assets", assets.string(), "--scene", "2", "--script", script.string()});
  ASSERT_GT(shot.w, 0) << "no screenshot written";
  const platform::Engine& e = session->engine();
  EXPECT_EQ(e.sceneBuildIndex(), 2);
  EXPECT_GT(Count(shot, e, NoticeArea(e), NoticeRed), 30000);
  // The map's water at the bottom, where the closed curtain was a flat purple.
  const glm::ivec3 water = shot.At(shot.w / 2, shot.h * 85 / 100);
  EXPECT_GT(water.b, water.r + 60) << water.r << "," << water.g << "," << water.b;
}

}  // namespace

namespace {

// Played by keys, each of the level's panels opens with the ring round its first button, drawn
// over the panel's dark face: the results after the finish, the pause menu and the time-out.
TEST_F(LevelScreenshotTest, TheKeysRingShowsOnTheResultsThePauseMenuAndTheTimeOut) {
  const struct {
    const char* name;
    const char* script;
    const char* focused;
  } cases[] = {
      {"ring_results", R"([{"at": 0.8, "key": "d"},
         {"at": 1.0, "call": {"ref": "Manager", "component": "Manager", "method": "FinishRun", "args": []}},
         {"at": 1.6, "key": "down"}, {"at": 1.8, "key": "down"}, {"at": 2.0, "key": "right"}])",
       "Canvas/CompletedPanel/MapButton"},
      {"ring_pause", R"([{"at": 1.0, "key": "escape"}])", "Canvas/PausePanel/Card/Resume"},
      {"ring_time_out", R"([{"at": 0.8, "key": "d"},
         {"at": 1.0, "set": {"ref": "Manager", "component": "Manager", "field": "timer", "value": 0.01}}])",
       "Canvas/TimeOutPanel/ReviveButton"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Shot shot = Run(c.name, 2.5, c.script);
    ASSERT_GT(shot.w, 0) << "no screenshot written";
    KeepShot();
    platform::Engine& e = session->engine();
    platform::GameObject* ring = e.FindByPath("Focus/Ring");
    ASSERT_NE(ring, nullptr);
    ASSERT_TRUE(ring->activeInHierarchy());
    const platform::Rect around = ring->GetComponent<platform::UIRect>()->ScreenRect();
    const platform::Rect button = e.FindByPath(c.focused)->GetComponent<platform::UIRect>()->ScreenRect();
    EXPECT_TRUE(around.Contains(button.min) && around.Contains(button.max));
    // The ring's gold-to-white stroke lies between the button's edge and the ring's; without it
    // that band shows the panel's dark purple.
    const auto bright = [](glm::ivec3 p) { return p.r > 200 && p.g > 170 && p.b < 250; };
    const int band = Count(shot, e, around, bright) - Count(shot, e, button, bright);
    EXPECT_GT(band, 400) << "bright pixels round " << c.focused;
  }
}

}  // namespace
