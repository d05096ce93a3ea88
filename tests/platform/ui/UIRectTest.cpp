// Layout of UI rectangles on screen and world canvases, and which element a pointer hits.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/UserSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/UIRect.h"
#include "support/EngineFixture.h"

namespace {

using platform::Canvas;
using platform::UIRect;

class UIRectTest : public testsupport::EngineTest {
 protected:
  UIRect& Element(const std::string& rect, const std::string& canvas = R"({"type": "Canvas"})") {
    LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [)" + canvas + R"(], "children": [
        {"name": "E", "components": [{"type": "UIRect", )" + rect + "}]}]}]}");
    return *engine().FindByPath("Canvas/E")->GetComponent<UIRect>();
  }
};

TEST_F(UIRectTest, AnchorsPivotAndSizePlaceTheRectangleOnScreen) {
  struct Case {
    const char* rect;
    glm::vec2 screen;
    platform::Rect expected;  // screen pixels, origin bottom left
  };
  const Case cases[] = {
      // Centred 200x100 at 1920x1080: one reference unit per pixel.
      {R"("sizeDelta": [200, 100])", {1920, 1080}, {{860, 490}, {1060, 590}}},
      // The same at 1280x720 scales by 2/3.
      {R"("sizeDelta": [300, 150])", {1280, 720}, {{540, 310}, {740, 410}}},
      // Top right corner, pivot in the corner, 30 units in.
      {R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-30, -30], "sizeDelta": [300, 150])",
       {1920, 1080}, {{1590, 900}, {1890, 1050}}},
      // Stretched over the bottom half with a 10 unit margin.
      {R"("anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [-20, -20])", {1920, 1080}, {{10, 10}, {1910, 530}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect);
    UIRect& r = Element(c.rect);
    const platform::Rect got = r.ScreenRect(c.screen);
    EXPECT_NEAR(got.min.x, c.expected.min.x, 0.01f);
    EXPECT_NEAR(got.min.y, c.expected.min.y, 0.01f);
    EXPECT_NEAR(got.max.x, c.expected.max.x, 0.01f);
    EXPECT_NEAR(got.max.y, c.expected.max.y, 0.01f);
  }
}

TEST_F(UIRectTest, ScaleFollowsTheScreenBetweenWidthAndHeight) {
  Canvas c;
  EXPECT_FLOAT_EQ(c.ScaleFactor({1920, 1080}), 1.0f);
  EXPECT_FLOAT_EQ(c.ScaleFactor({960, 540}), 0.5f);
  // A tall phone screen: the geometric mean of the width and height ratios.
  EXPECT_NEAR(c.ScaleFactor({1080, 2340}), std::sqrt((1080.0f / 1920) * (2340.0f / 1080)), 1e-5f);
  c.matchWidthOrHeight = 0.0f;
  EXPECT_NEAR(c.ScaleFactor({1080, 2340}), 1080.0f / 1920, 1e-5f);
  // By the shorter side: the same scale held either way up, whatever the shape of the screen.
  c.matchShorterSide = true;
  for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(720, 1280), glm::vec2(1024, 768), glm::vec2(768, 1024)}) {
    EXPECT_NEAR(c.ScaleFactor(screen), std::min(screen.x, screen.y) / 1080.0f, 1e-5f) << screen.x << "x" << screen.y;
  }
}

TEST_F(UIRectTest, ChildrenLayOutInsideTheirParentAndItsScale) {
  LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "scale": [0.5, 0.5, 1], "components": [{"type": "UIRect", "sizeDelta": [800, 400]}], "children": [
        {"name": "Corner", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                            "sizeDelta": [100, 100]}]}]}]}]})");
  const auto* corner = engine().FindByPath("Canvas/Panel/Corner")->GetComponent<UIRect>();
  const platform::Rect r = corner->ScreenRect({1920, 1080});
  // The panel, halved about its centre, spans 760..1160 x 440..640.
  EXPECT_NEAR(r.min.x, 760.0f, 0.01f);
  EXPECT_NEAR(r.min.y, 440.0f, 0.01f);
  EXPECT_NEAR(r.max.x, 810.0f, 0.01f);
  EXPECT_NEAR(r.max.y, 490.0f, 0.01f);
}

TEST_F(UIRectTest, WorldCanvasUsesItsOwnUnits) {
  UIRect& r = Element(R"("sizeDelta": [2, 1])", R"({"type": "Canvas", "renderMode": "world"}, {"type": "UIRect", "sizeDelta": [4, 4]})");
  const platform::Rect got = r.ScreenRect({1280, 720});
  EXPECT_NEAR(got.min.x, -1.0f, 1e-5f);
  EXPECT_NEAR(got.max.y, 0.5f, 1e-5f);
}

TEST_F(UIRectTest, RaycastFindsTheTopmostGraphicFirst) {
  engine().SetScreenSize(1920, 1080);
  LoadSceneText(R"({"objects": [
    {"name": "Low", "components": [{"type": "Canvas", "sortingOrder": 0}], "children": [
      {"name": "Back", "components": [{"type": "UIRect", "sizeDelta": [400, 400]}, {"type": "Image"}]},
      {"name": "Front", "components": [{"type": "UIRect", "sizeDelta": [200, 200]}, {"type": "Image"}]},
      {"name": "Ghost", "components": [{"type": "UIRect", "sizeDelta": [200, 200]}, {"type": "Image", "raycastTarget": false}]}]},
    {"name": "High", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
      {"name": "Hidden", "active": false, "components": [{"type": "UIRect", "sizeDelta": [900, 900]}, {"type": "Image"}]}]}]})");
  const auto hits = Canvas::RaycastAll(engine(), {960, 540});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0]->gameObject().name, "Front");
  EXPECT_EQ(hits[1]->gameObject().name, "Back");
  EXPECT_EQ(Canvas::RaycastAll(engine(), {960 + 150, 540}).size(), 1u);
  EXPECT_TRUE(Canvas::RaycastAll(engine(), {10, 10}).empty());
}

}  // namespace

namespace {

using platform::SafeArea;

// The player's margin comes from the settings file: a percentage of the screen's shorter side,
// 0 to 20; anything else reads as none, with an error naming it.
TEST_F(UIRectTest, TheSafeAreaMarginIsReadFromTheSettings) {
  const struct {
    const char* value;  // null: not in the file (the first case)
    float percent;
    bool error;
  } cases[] = {{nullptr, 0.0f, false}, {"5", 5.0f, false}, {"0", 0.0f, false},    {"20", 20.0f, false},
               {"20.5", 0.0f, true},   {"-1", 0.0f, true},  {R"("5")", 0.0f, true}, {"null", 0.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "none");
    auto& settings = engine().System<platform::UserSettings>();
    // Not in the file comes first, before anything is set.
    if (c.value) settings.Set("display", "safeAreaMargin", nlohmann::json::parse(c.value));
    platform::Log::ClearCaptured();
    const SafeArea area(engine());
    EXPECT_FLOAT_EQ(area.marginPercent(), c.percent);
    const bool logged = !platform::Log::Captured().empty() && platform::Log::Captured().back().level == platform::LogLevel::Error;
    EXPECT_EQ(logged, c.error);
  }
}

// With a margin the screen canvas lays out in the safe rectangle as on a screen of its size,
// takes presses there, and a backdrop marked to bleed still covers the whole screen while its
// children keep inside.
TEST_F(UIRectTest, AScreenCanvasLaysOutInsideTheSafeArea) {
  engine().System<platform::UserSettings>().Set("display", "safeAreaMargin", 10);
  LoadSceneText(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Corner", "components": [{"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                         "anchoredPosition": [-30, -30], "sizeDelta": [300, 150]}, {"type": "Image"}]},
      {"name": "Backdrop", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                                           "bleed": true}],
       "children": [{"name": "Fill", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                     "sizeDelta": [0, 0]}]}]},
      {"name": "Card", "components": [{"type": "UIRect", "sizeDelta": [200, 100], "bleed": true}]}]}]})");
  auto rect = [&](const char* path) { return engine().FindByPath(path)->GetComponent<UIRect>()->ScreenRect({1920, 1080}); };
  auto expectRect = [](const platform::Rect& got, platform::Rect want, const char* what) {
    EXPECT_NEAR(got.min.x, want.min.x, 0.02f) << what;
    EXPECT_NEAR(got.min.y, want.min.y, 0.02f) << what;
    EXPECT_NEAR(got.max.x, want.max.x, 0.02f) << what;
    EXPECT_NEAR(got.max.y, want.max.y, 0.02f) << what;
  };
  // 108 pixels on each side of 1920x1080 leave 1704x864, scaled by 0.842615 from the reference.
  EXPECT_NEAR(engine().FindByPath("Canvas")->GetComponent<Canvas>()->ScaleFactor({1920, 1080}), 0.842615f, 1e-5f);
  expectRect(rect("Canvas/Corner"), {{1533.94f, 820.33f}, {1786.72f, 946.72f}}, "corner");
  expectRect(rect("Canvas/Backdrop"), {{0, 0}, {1920, 1080}}, "backdrop");
  expectRect(rect("Canvas/Backdrop/Fill"), {{108, 108}, {1812, 972}}, "backdrop's child");
  expectRect(rect("Canvas/Card"), {{875.74f, 497.87f}, {1044.26f, 582.13f}}, "a bleeding card off the edges");
  // A phone's cut-out wider than the margin wins on its side.
  engine().System<SafeArea>().SetDeviceInsets({200, 0, 0, 0});
  expectRect(rect("Canvas/Backdrop/Fill"), {{200, 108}, {1812, 972}}, "with a cut-out");
  engine().System<SafeArea>().SetDeviceInsets({});
  // A press lands on what is drawn there.
  engine().SetScreenSize(1920, 1080);
  const std::vector<UIRect*> hits = Canvas::RaycastAll(engine(), {1780, 940});
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front()->gameObject().name, "Corner");
  // Where it would stand without the margin there is nothing.
  EXPECT_TRUE(Canvas::RaycastAll(engine(), {1800, 960}).empty());
}

}  // namespace
