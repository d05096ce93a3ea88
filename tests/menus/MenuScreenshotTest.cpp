// The main menu, its statistics window and the world map with a level's panel open, drawn in a
// real window (under xvfb-run) in landscape and in portrait: each part reaches the screen inside
// it, and the layout keeps its buttons apart. TC_RENDER_TEST_SHOTS names a folder to keep them.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "save/SaveData.h"
#include "support/EngineFixture.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

struct Pixel {
  int r, g, b;
};

struct Size {
  int w, h;
  const char* name;
};
constexpr Size kLandscape{1280, 720, "landscape"};
constexpr Size kPortrait{720, 1280, "portrait"};
constexpr Size kClassic{1024, 768, "classic"};

// The game in a window of a given size, stepped by hand at 60 frames a second.
class WindowedGame {
 public:
  WindowedGame(Size size, const testsupport::TempDir& temp, const std::vector<std::string>& args = {})
      : size_(size), window_(platform::WindowSettings{"Tideclimb", size.w, size.h, false, false}) {
    std::vector<std::string> all = args;
    all.insert(all.end(),
               {"--data-dir", (temp.path() / "data").string(), "--config-dir", (temp.path() / "config").string()});
    session_ = std::make_unique<platform::RunSession>(platform::ParseCommandLine(all));
    engine().System<platform::Renderer>().Attach(window_.shaderVersion());
  }
  ~WindowedGame() { engine().System<platform::Renderer>().Detach(); }

  platform::Engine& engine() { return session_->engine(); }
  glm::ivec2 drawable() const { return window_.drawableSize(); }
  void RunFor(double seconds) {
    const double end = engine().time().realtimeSinceStartup + seconds - 1e-9;
    while (engine().time().realtimeSinceStartup < end) {
      engine().SetScreenSize(drawable().x, drawable().y);
      session_->Step(kDt);
    }
  }
  void Tap(glm::vec2 p) {
    engine().System<platform::InputSystem>().SimulateTap(p);
    RunFor(2 * kDt);
  }
  // Saves the last frame (into TC_RENDER_TEST_SHOTS when set) and reads it back.
  void Shoot(const testsupport::TempDir& temp, const std::string& name) {
    const char* dir = std::getenv("TC_RENDER_TEST_SHOTS");
    const std::filesystem::path file = (dir ? std::filesystem::path(dir) : temp.path()) / (name + "_" + size_.name + ".png");
    ASSERT_TRUE(engine().System<platform::Renderer>().SaveScreenshot(file));
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w_, &h_, &channels, 3);
    ASSERT_NE(data, nullptr);
    px_.assign(data, data + static_cast<std::size_t>(w_) * h_ * 3);
    stbi_image_free(data);
  }
  // A pixel at a screen point (origin bottom left, as the UI's).
  Pixel At(glm::vec2 p) const {
    const int x = std::clamp(static_cast<int>(p.x), 0, w_ - 1);
    const int y = std::clamp(h_ - 1 - static_cast<int>(p.y), 0, h_ - 1);
    const unsigned char* q = &px_[(static_cast<std::size_t>(y) * w_ + x) * 3];
    return {q[0], q[1], q[2]};
  }
  platform::Rect RectOf(const std::string& path) {
    return engine().FindByPath(path)->RequireComponent<platform::UIRect>().ScreenRect();
  }
  // How many pixels inside the element's rectangle are dark (text of the game's ink colour).
  int DarkIn(const platform::Rect& r) const {
    int n = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y) {
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) {
        const Pixel p = At({x, y});
        n += p.r + p.g + p.b < 240;
      }
    }
    return n;
  }
  bool InsideScreen(const platform::Rect& r) const {
    return r.min.x >= 0 && r.min.y >= 0 && r.max.x <= static_cast<float>(w_) && r.max.y <= static_cast<float>(h_);
  }

 private:
  Size size_;
  platform::GlWindow window_;
  std::unique_ptr<platform::RunSession> session_;
  int w_ = 0, h_ = 0;
  std::vector<unsigned char> px_;
};

class MenuScreenshotTest : public ::testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
  }
  testsupport::TempDir temp;
};

const char* kMenuButtons[] = {"Play", "Shop", "Stats", "Settings", "Credits", "Quit"};

TEST_P(MenuScreenshotTest, TheMainMenuShowsItsTitleAndEveryButtonOnScreen) {
  WindowedGame game(GetParam(), temp);
  game.RunFor(2.0);
  game.Shoot(temp, "main_menu");
  EXPECT_GT(game.DarkIn(game.RectOf("Canvas/Main/Title/Text")), 500) << "the title's letters";
  std::vector<platform::Rect> rects;
  for (const char* b : kMenuButtons) {
    const std::string path = std::string("Canvas/Main/Buttons/") + b;
    const platform::Rect r = game.RectOf(path);
    EXPECT_TRUE(game.InsideScreen(r)) << b;
    // Buttons at least 48 pixels high at 720 lines, their caption inked on the face.
    EXPECT_GE(r.size().y * 720.0f / std::min(GetParam().w, GetParam().h), 48.0f) << b;
    EXPECT_GT(game.DarkIn(game.RectOf(path + "/Label")), 80) << b;
    for (const platform::Rect& other : rects) {
      const bool apart = r.max.x <= other.min.x || other.max.x <= r.min.x || r.max.y <= other.min.y || other.max.y <= r.min.y;
      EXPECT_TRUE(apart) << b << " overlaps another button";
    }
    rects.push_back(r);
  }
  // The Play button's green face.
  const Pixel play = game.At(game.RectOf("Canvas/Main/Buttons/Play").center() + glm::vec2(0, 30));
  EXPECT_GT(play.g, play.r + 40);
  EXPECT_GT(play.g, play.b + 40);
}

TEST_P(MenuScreenshotTest, TheStatisticsWindowShowsTheRecordsNumbers) {
  WindowedGame game(GetParam(), temp);
  game.RunFor(1.8);
  game.engine().Find("DataManager")->RequireComponent<game::SaveData>().totalJumps = 1234;
  game.Tap(game.RectOf("Canvas/Main/Buttons/Stats").center());
  game.RunFor(0.6);
  game.Shoot(temp, "statistics");
  const platform::Rect panel = game.RectOf("Canvas/Windows/Stats/Panel");
  EXPECT_TRUE(game.InsideScreen(panel));
  // The panel's cream face, and the number of jumps written in its row.
  const Pixel face = game.At({panel.center().x, panel.min.y + 40});
  EXPECT_GT(face.r, 230);
  EXPECT_GT(face.g, 220);
  const platform::Rect jumps = game.RectOf("Canvas/Windows/Stats/Panel/Value5");
  int blue = 0;
  for (int y = static_cast<int>(jumps.min.y); y < static_cast<int>(jumps.max.y); ++y) {
    for (int x = static_cast<int>(jumps.min.x); x < static_cast<int>(jumps.max.x); ++x) {
      const Pixel p = game.At({x, y});
      blue += p.b > p.r + 60;
    }
  }
  EXPECT_GT(blue, 60) << "the blue digits of 1234";
  EXPECT_GT(game.DarkIn(game.RectOf("Canvas/Windows/Stats/Panel/Label5")), 80);
}

// The settings window with the assist options and the render scale set: every row's label and
// control inside the panel and the screen, no two rows overlapping, the game speed and the render
// scale written beside their sliders and the ledge grace switched on in its green.
TEST_P(MenuScreenshotTest, TheSettingsWindowShowsEveryRowWithTheAssistOptions) {
  temp.Write("config/settings.json", R"({"assist": {"gameSpeed": 70, "ledgeGrace": true}, "render": {"scale": 75}})");
  WindowedGame game(GetParam(), temp);
  game.RunFor(1.8);
  game.Tap(game.RectOf("Canvas/Main/Buttons/Settings").center());
  game.RunFor(0.6);
  game.Shoot(temp, "settings");
  const std::string panel = "Canvas/Windows/Settings/Panel/";
  const platform::Rect face = game.RectOf(panel + "Back");
  EXPECT_TRUE(game.InsideScreen(game.RectOf(panel + "Shadow")));
  const auto inside = [&](const platform::Rect& r) {
    return r.min.x >= face.min.x && r.min.y >= face.min.y && r.max.x <= face.max.x && r.max.y <= face.max.y;
  };
  const struct {
    const char* label;
    const char* control;
  } rows[] = {{"MusicLabel", "MusicSlider"},         {"EffectsLabel", "SFXSlider"},
              {"GraphicsLabel", "GraphicSlider"},    {"RenderScaleLabel", "RenderScaleSlider"},
              {"GameSpeedLabel", "GameSpeedSlider"},
              {"ColourBlindLabel", "ColourBlindSwitch"}, {"LedgeGraceLabel", "LedgeGraceSwitch"},
              {"Reset/Label", "Reset"}};
  std::vector<platform::Rect> bands;
  for (const auto& row : rows) {
    const platform::Rect label = game.RectOf(panel + row.label);
    const platform::Rect control = game.RectOf(panel + row.control);
    EXPECT_TRUE(inside(label)) << row.label;
    EXPECT_TRUE(inside(control)) << row.control;
    EXPECT_GT(game.DarkIn(label), 80) << row.label << " is written";
    // A row is the band from its lowest to its highest part; the bands do not overlap.
    const platform::Rect band{{face.min.x, std::min(label.min.y, control.min.y)},
                              {face.max.x, std::max(label.max.y, control.max.y)}};
    for (const platform::Rect& other : bands) {
      EXPECT_TRUE(band.max.y <= other.min.y || other.max.y <= band.min.y) << row.control << " overlaps the row above";
    }
    bands.push_back(band);
  }
  const platform::Rect value = game.RectOf(panel + "GameSpeedValue");
  EXPECT_TRUE(inside(value));
  EXPECT_GT(game.DarkIn(value), 80) << "70 %";
  EXPECT_EQ(game.engine().FindByPath(panel + "GameSpeedValue")->RequireComponent<platform::Text>().text, "70 %");
  // The slider's handle sits at 70 %, short of the value, and the switch is on.
  const platform::Rect handle = game.RectOf(panel + "GameSpeedSlider/Handle Area/Handle");
  EXPECT_LT(handle.max.x, value.min.x);
  const platform::Rect slider = game.RectOf(panel + "GameSpeedSlider");
  EXPECT_NEAR(handle.center().x, slider.min.x + 0.4f * slider.size().x, slider.size().x * 0.05f);
  const platform::Rect scaleValue = game.RectOf(panel + "RenderScaleValue");
  EXPECT_TRUE(inside(scaleValue));
  EXPECT_GT(game.DarkIn(scaleValue), 80) << "75 %";
  EXPECT_EQ(game.engine().FindByPath(panel + "RenderScaleValue")->RequireComponent<platform::Text>().text, "75 %");
  EXPECT_LT(game.RectOf(panel + "RenderScaleSlider/Handle Area/Handle").max.x, scaleValue.min.x);
  const Pixel on = game.At(game.RectOf(panel + "LedgeGraceSwitch").center() + glm::vec2(-10, 0));
  EXPECT_GT(on.g, on.r + 40) << "the switch's green";
}

// The shop with a few skins owned and some locked: the chosen skin's model in its colours on its
// card with the marker under it, the locked cards darkened under their locks, the open water
// colours' swatches in their colours, and the whole panel on screen.
TEST_P(MenuScreenshotTest, TheShopShowsItsSkinsWaterColoursAndLocks) {
  WindowedGame game(GetParam(), temp);
  // The record as earlier play left it, before the menu builds its shop.
  ASSERT_NE(game.engine().Find("DataManager"), nullptr);
  game::SaveData& record = game.engine().Find("DataManager")->RequireComponent<game::SaveData>();
  record.totalCoins = 480;
  for (const int skin : {1, 2, 7, 9}) record.skinList[static_cast<std::size_t>(skin)] = true;
  record.defaultSkin = 7;
  for (std::size_t slot = 0; slot < 6; ++slot) record.levelsGreenCoins[slot] = 3;
  game.RunFor(1.8);
  game.Tap(game.RectOf("Canvas/Main/Buttons/Shop").center());
  game.RunFor(0.8);
  game.Shoot(temp, "shop");
  EXPECT_TRUE(game.InsideScreen(game.RectOf("Canvas/Shop/Panel")));
  const auto count = [&](const platform::Rect& r, auto&& test) {
    int n = 0;
    for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max.y); ++y) {
      for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max.x); ++x) n += test(game.At({x, y}));
    }
    return n;
  };
  const auto red = [](Pixel p) { return p.r > 150 && p.g < 80 && p.b < 80; };
  const auto green = [](Pixel p) { return p.g > 150 && p.r < 150 && p.b < 120; };
  // The ladybug's red and the frog's green on their open cards; the bee's yellow dimmed by its lock.
  EXPECT_GT(count(game.RectOf("Canvas/Shop/Panel/Skins/Skin07/Model"), red), 150) << "the ladybug";
  EXPECT_GT(count(game.RectOf("Canvas/Shop/Panel/Skins/Skin09/Model"), green), 150) << "the frog";
  const auto brightness = [&](const std::string& card) {
    const platform::Rect r = game.RectOf(card);
    return count(r, [](Pixel p) { return p.r + p.g + p.b; }) / std::max(1.0f, r.size().x * r.size().y);
  };
  EXPECT_LT(brightness("Canvas/Shop/Panel/Skins/Skin06"), brightness("Canvas/Shop/Panel/Skins/Skin07") * 0.8f)
      << "the locked bee's card is dimmed";
  EXPECT_GT(game.DarkIn(game.RectOf("Canvas/Shop/Panel/Skins/Skin06/Lock/Price")), 0) << "its price";
  // The marker's amber under the chosen skin.
  const auto amber = [](Pixel p) { return p.r > 220 && p.g > 150 && p.g < 210 && p.b < 90; };
  EXPECT_GT(count(game.RectOf("Canvas/Shop/Panel/Skins/SelectedSkin"), amber), 20);
  // Open colours show their swatch; the locked ones are dimmed under the lock.
  const Pixel ocean = game.At(game.RectOf("Canvas/Shop/Panel/Water0/Swatch").center());
  EXPECT_GT(ocean.b, ocean.r + 80);
  const Pixel lagoon = game.At(game.RectOf("Canvas/Shop/Panel/Water1/Swatch").center() + glm::vec2(20, 0));
  EXPECT_GT(lagoon.g, lagoon.r + 80);
  const Pixel candy = game.At(game.RectOf("Canvas/Shop/Panel/Water3/Swatch").center() + glm::vec2(0, -20));
  EXPECT_LT(candy.r, 200) << "locked";
  EXPECT_GT(game.DarkIn(game.RectOf("Canvas/Shop/Panel/TotalSkins")), 200);
}

TEST_P(MenuScreenshotTest, TheWorldMapShowsTheLevelsPanelOverItsNode) {
  WindowedGame game(GetParam(), temp, {"--scene", "2"});
  // The first level, finished once with an assist on.
  game.engine().Find("DataManager")->RequireComponent<game::SaveData>().levelsAssistedTime[0] = 45;
  game.RunFor(0.8);
  platform::Engine& e = game.engine();
  const glm::vec3 node = e.FindByPath("Levels/Level01")->transform().position();
  game.Tap(glm::vec2(platform::Camera::main(e)->WorldToScreenPoint(node)));
  game.RunFor(1.0);
  game.Shoot(temp, "world_map");
  ASSERT_NE(e.FindByPath("Camera"), nullptr);
  EXPECT_EQ(e.FindByPath("InfoPanel/Canvas/Panel/BestTime")->RequireComponent<platform::Text>().text,
            "Assisted Best: 45 : 00");
  // The panel's dark face just above the node, its title in the first zone's gold over it.
  const platform::Camera& camera = *platform::Camera::main(e);
  const glm::vec2 nodeOnScreen(camera.WorldToScreenPoint(node));
  auto worldCanvasPoint = [&](const std::string& path) {
    const auto& r = e.FindByPath(path)->RequireComponent<platform::UIRect>();
    const glm::vec2 local = r.CanvasRect(platform::Canvas::ScreenSize(e)).center();
    const glm::vec4 world = r.canvas()->transform().localToWorldMatrix() * glm::vec4(local, 0, 1);
    return glm::vec2(camera.WorldToScreenPoint(glm::vec3(world)));
  };
  const glm::vec2 title = worldCanvasPoint("InfoPanel/Canvas/Panel/Title");
  EXPECT_GT(title.y, nodeOnScreen.y);
  EXPECT_LT(title.y, static_cast<float>(GetParam().h));
  const Pixel face = game.At(worldCanvasPoint("InfoPanel/Canvas/Panel/Deaths") + glm::vec2(0, -22));
  EXPECT_LT(face.r + face.g + face.b, 200) << "the panel's dark face";
  int gold = 0;
  for (int dy = -12; dy <= 12; ++dy) {
    for (int dx = -80; dx <= 80; ++dx) {
      const Pixel p = game.At(title + glm::vec2(dx, dy));
      gold += p.r > 200 && p.g > 150 && p.b < 150;
    }
  }
  EXPECT_GT(gold, 40) << "the title's letters";
  // The start button's green on the panel, and the difficulty badge in its corner.
  const glm::vec2 start = worldCanvasPoint("InfoPanel/Canvas/Panel/Start");
  int green = 0;
  for (int dx = -60; dx <= 60; dx += 4) {
    const Pixel p = game.At(start + glm::vec2(dx, 4));
    green += p.g > p.r + 30 && p.g > p.b + 30;
  }
  EXPECT_GT(green, 8) << "the start button's green face";
  const platform::Rect badge = game.RectOf("Hud/Difficulty");
  EXPECT_TRUE(game.InsideScreen(badge));
  // The panel keeps clear of the screen's own buttons and badge.
  const auto& panel = e.FindByPath("InfoPanel/Canvas/Panel")->RequireComponent<platform::UIRect>();
  const platform::Rect local = panel.CanvasRect(platform::Canvas::ScreenSize(e));
  platform::Rect onScreen{glm::vec2(1e9f), glm::vec2(-1e9f)};
  for (const glm::vec2 corner : {local.min, local.max, glm::vec2(local.min.x, local.max.y), glm::vec2(local.max.x, local.min.y)}) {
    const glm::vec4 world = panel.canvas()->transform().localToWorldMatrix() * glm::vec4(corner, 0, 1);
    const glm::vec2 p(camera.WorldToScreenPoint(glm::vec3(world)));
    onScreen.min = glm::min(onScreen.min, p);
    onScreen.max = glm::max(onScreen.max, p);
  }
  for (const char* hud : {"Hud/Back", "Hud/Difficulty"}) {
    const platform::Rect r = game.RectOf(hud);
    const bool apart = r.max.x <= onScreen.min.x || onScreen.max.x <= r.min.x || r.max.y <= onScreen.min.y ||
                       onScreen.max.y <= r.min.y;
    EXPECT_TRUE(apart) << "the panel covers " << hud;
  }
  const Pixel sand = game.At(badge.center() + glm::vec2(-badge.size().x * 0.3f, 0));
  EXPECT_GT(sand.r, 200) << "the first zone's badge";
}

// Played by keys, the map rings the node the keys are on: gold to white on the sea at the node's
// sides, gone once the pointer is used.
TEST_P(MenuScreenshotTest, TheWorldMapRingsTheNodeTheKeysAreOn) {
  WindowedGame game(GetParam(), temp, {"--scene", "2"});
  game.RunFor(0.8);
  game.engine().System<platform::InputSystem>().SimulateKeyPress("right");
  game.RunFor(1.0);
  game.Shoot(temp, "world_map_ring");
  platform::Engine& e = game.engine();
  platform::GameObject* shown = e.FindByPath("KeyFocus/Ring");
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(shown->activeInHierarchy());
  const platform::Rect ring = game.RectOf("KeyFocus/Ring");
  const glm::vec3 node = e.FindByPath("Levels/Level01")->transform().position();
  EXPECT_TRUE(ring.Contains(glm::vec2(platform::Camera::main(e)->WorldToScreenPoint(node))));
  EXPECT_TRUE(game.InsideScreen(ring));
  // The ring's two upright sides, a strip each just inside its edge, over the sea.
  auto litSides = [&] {
    int n = 0;
    const int y0 = static_cast<int>(ring.min.y + ring.size().y * 0.3f);
    const int y1 = static_cast<int>(ring.max.y - ring.size().y * 0.3f);
    for (int y = y0; y < y1; ++y) {
      for (int dx = 0; dx < 10; ++dx) {
        for (const float x : {ring.min.x + static_cast<float>(dx), ring.max.x - 1.0f - static_cast<float>(dx)}) {
          const Pixel p = game.At({x, static_cast<float>(y)});
          n += p.r > 200 && p.g > 170;
        }
      }
    }
    return n;
  };
  const int withRing = litSides();
  EXPECT_GT(withRing, 40);
  game.Tap(game.RectOf("Hud/Hint").center());
  game.RunFor(0.3);
  EXPECT_FALSE(shown->activeInHierarchy());
  game.Shoot(temp, "world_map_pointer");
  EXPECT_LT(litSides(), withRing / 4) << "what lit the strips was the ring";
}

INSTANTIATE_TEST_SUITE_P(Orientations, MenuScreenshotTest, ::testing::Values(kLandscape, kPortrait, kClassic),
                         [](const ::testing::TestParamInfo<Size>& info) { return std::string(info.param.name); });

}  // namespace
