// The time-out screen as laid out on a landscape, an old 4:3 and an upright phone screen: under
// its Revive button it says what a revive costs, every text fits its box, and the panel's pieces
// stay apart and on the panel.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {

using platform::Rect;

constexpr const char* kPanel = "Canvas/TimeOutPanel";

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
bool Inside(const Rect& a, const Rect& b) {
  return a.min.x >= b.min.x - 0.5f && a.min.y >= b.min.y - 0.5f && a.max.x <= b.max.x + 0.5f && a.max.y <= b.max.y + 0.5f;
}

class TimeOutPanelTest : public gametest::LevelTest, public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  void ShowTimeOut() {
    StartLevel();
    engine().SetScreenSize(GetParam().x, GetParam().y);
    manager().timer = 0.001f;
    RunFor(0.6);
    ASSERT_TRUE(Object(kPanel).activeInHierarchy());
  }
  // Where the glyphs of a text land, in its own box's units (origin at the box's corner).
  static Rect Ink(const platform::Text& text, glm::vec2 box) {
    const platform::FontAtlas* font = platform::FontAtlas::Get(text.font);
    Rect ink{glm::vec2(1e9f), glm::vec2(-1e9f)};
    if (!font) return ink;
    for (const platform::GlyphQuad& q : platform::LayoutText(text.text, static_cast<float>(text.fontSize), text.alignment,
                                                              text.wrap, Rect{glm::vec2(0.0f), box}, *font)) {
      ink.min = glm::min(ink.min, q.min);
      ink.max = glm::max(ink.max, q.max);
    }
    return ink;
  }
  Rect ScreenRect(const std::string& path) { return On<platform::UIRect>(path).ScreenRect(); }
  // What `o` and its children draw, on the screen: their images' rectangles and their texts' ink.
  static void Drawn(const platform::GameObject& o, glm::vec2 screen, Rect& r, bool& any) {
    if (!o.activeInHierarchy()) return;
    if (const auto* rect = o.GetComponent<platform::UIRect>()) {
      const Rect s = rect->ScreenRect();
      std::vector<Rect> parts;
      if (const auto* image = o.GetComponent<platform::Image>(); image && image->enabled() && image->color.a > 0.05f) {
        parts.push_back(s);
      }
      if (const auto* text = o.GetComponent<platform::Text>(); text && text->enabled() && !text->text.empty()) {
        const glm::vec2 box = rect->CanvasRect(screen).size();
        const Rect ink = Ink(*text, box);
        const glm::vec2 scale = s.size() / box;
        parts.push_back({s.min + ink.min * scale, s.min + ink.max * scale});
      }
      for (const Rect& p : parts) {
        r = any ? Rect{glm::min(r.min, p.min), glm::max(r.max, p.max)} : p;
        any = true;
      }
    }
    for (platform::Transform* child : o.transform().children()) Drawn(child->gameObject(), screen, r, any);
  }
};

// The line says it in the game's words, right under the button: a revive brings full time
// back and takes the run's coins, green coins and star coin (the manager clears exactly those).
TEST_P(TimeOutPanelTest, TheReviveSaysWhatItCostsRightUnderIt) {
  ASSERT_NO_FATAL_FAILURE(ShowTimeOut());
  const std::string cost = std::string(kPanel) + "/ReviveCost";
  EXPECT_EQ(On<platform::Text>(cost).text, "Full time again, but this run's coins, green coins and star coin are lost.");
  const Rect line = ScreenRect(cost), revive = ScreenRect(std::string(kPanel) + "/ReviveButton");
  const float scale = revive.size().y / 100.0f;  // the button is 100 canvas units high
  EXPECT_LE(line.max.y, revive.min.y + 0.5f) << "under the button";
  EXPECT_LT(revive.min.y - line.max.y, 12.0f * scale) << "and close to it";
  EXPECT_NEAR(line.center().x, revive.center().x, 1.0f);
}

// Every text of the panel fits its box (its lines wrapped inside it, none running out), and no
// two pieces of the panel overlap or leave it: what a piece draws counts, a text by its ink, and a
// button with what lies on it is one piece.
TEST_P(TimeOutPanelTest, EveryTextFitsAndNothingOverlaps) {
  ASSERT_NO_FATAL_FAILURE(ShowTimeOut());
  const glm::vec2 screen = GetParam();
  const Rect panel = ScreenRect(kPanel);
  EXPECT_TRUE(Inside(panel, Rect{glm::vec2(0.0f), screen})) << "the panel on the screen";
  std::vector<std::pair<std::string, Rect>> pieces;
  for (platform::Transform* child : Object(kPanel).transform().children()) {
    platform::GameObject& o = child->gameObject();
    Rect r{};
    bool any = false;
    Drawn(o, screen, r, any);
    if (any) pieces.push_back({o.name, r});
  }
  ASSERT_GE(pieces.size(), 12u);
  std::vector<std::pair<std::string, const platform::Text*>> texts;
  std::function<void(platform::GameObject&, const std::string&)> collect = [&](platform::GameObject& o, const std::string& path) {
    if (const auto* t = o.GetComponent<platform::Text>(); t && !t->text.empty()) texts.push_back({path, t});
    for (platform::Transform* c : o.transform().children()) collect(c->gameObject(), path + "/" + c->gameObject().name);
  };
  collect(Object(kPanel), kPanel);
  for (const auto& [path, text] : texts) {
    const glm::vec2 box = text->GetComponent<platform::UIRect>()->CanvasRect(screen).size();
    const Rect ink = Ink(*text, box);
    EXPECT_TRUE(Inside(ink, Rect{glm::vec2(0.0f), box})) << path << " runs out of its " << box.x << " x " << box.y << " box: ["
                                                         << ink.min.x << ", " << ink.min.y << ", " << ink.max.x << ", "
                                                         << ink.max.y << "]";
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto& [name, a] = pieces[i];
    EXPECT_TRUE(Inside(a, panel)) << name << " leaves the panel";
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      const Rect& b = pieces[j].second;
      EXPECT_FALSE(Overlap(a, b)) << name << " and " << pieces[j].first << " at " << screen.x << "x" << screen.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, TimeOutPanelTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(960, 720), glm::ivec2(720, 1280)));

}  // namespace
