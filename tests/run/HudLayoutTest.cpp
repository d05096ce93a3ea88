// The level's HUD as laid out on a landscape, an old 4:3 and an upright phone screen: every
// element fits on the screen, none overlaps another (the F3 read-out included), buttons are a
// thumb high, and every text reads against what lies behind it.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Renderer.h"
#include "platform/store/UserSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace {

using gametest::LevelTest;
using platform::Rect;

struct Element {
  std::string path;
  Rect rect;
};

// The relative luminance of a colour, and the contrast of two, as the web's accessibility
// guidelines define them.
float Luminance(const glm::vec3& c) {
  auto channel = [](float v) { return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}
float Contrast(const glm::vec3& a, const glm::vec3& b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
bool Inside(const Rect& a, const Rect& b) {
  return a.min.x >= b.min.x && a.min.y >= b.min.y && a.max.x <= b.max.x && a.max.y <= b.max.y;
}

class HudLayoutTest : public LevelTest, public ::testing::WithParamInterface<glm::ivec2> {
 protected:
  // The HUD's elements as a player tells them apart: each top-level piece of the HUD and of
  // the pick-up display (a coin icon and its count are one piece), where it draws something.
  std::vector<Element> Pieces() {
    std::vector<Element> out;
    for (const char* root : {"Canvas/HUD", "MessagesCanvas"}) {
      for (platform::Transform* child : Object(root).transform().children()) {
        platform::GameObject& o = child->gameObject();
        if (!o.activeInHierarchy()) continue;
        Rect r{};
        bool any = false;
        Collect(o, r, any);
        if (any) out.push_back({std::string(root) + "/" + o.name, r});
      }
    }
    return out;
  }

 private:
  // The union of the screen rectangles of everything `o` and its children draw.
  static void Collect(platform::GameObject& o, Rect& r, bool& any) {
    if (!o.activeInHierarchy()) return;
    const platform::UIRect* rect = o.GetComponent<platform::UIRect>();
    const platform::Image* image = o.GetComponent<platform::Image>();
    const platform::Text* text = o.GetComponent<platform::Text>();
    const bool draws = (image && image->enabled() && image->color.a > 0.05f) || (text && text->enabled() && !text->text.empty());
    if (rect && draws) {
      const Rect s = rect->ScreenRect();
      r = any ? Rect{glm::min(r.min, s.min), glm::max(r.max, s.max)} : s;
      any = true;
    }
    for (platform::Transform* child : o.transform().children()) Collect(child->gameObject(), r, any);
  }
};

TEST_P(HudLayoutTest, NothingOverlapsAndEverythingFits) {
  const glm::ivec2 screen = GetParam();
  StartLevel();
  engine().SetScreenSize(screen.x, screen.y);
  Step(30);
  std::vector<Element> pieces = Pieces();
  ASSERT_GE(pieces.size(), 6u) << "timer, bar, coins, star, pause, sticks, jump, green coins";
  const std::string readout = "16.7 ms  60 fps";
  pieces.push_back({"F3 read-out", platform::Renderer::DiagnosticsRect(glm::vec2(screen), readout.size())});
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Rect& a = pieces[i].rect;
    EXPECT_GE(a.min.x, -0.5f) << pieces[i].path;
    EXPECT_GE(a.min.y, -0.5f) << pieces[i].path;
    EXPECT_LE(a.max.x, screen.x + 0.5f) << pieces[i].path;
    EXPECT_LE(a.max.y, screen.y + 0.5f) << pieces[i].path;
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      // One wholly inside the other is a part laid on its backing (the timer's bar on its back).
      const Rect& b = pieces[j].rect;
      EXPECT_FALSE(Overlap(a, b) && !Inside(a, b) && !Inside(b, a)) << pieces[i].path << " and " << pieces[j].path << " at " << screen.x << "x" << screen.y << ": ["
                                               << a.min.x << ", " << a.min.y << ", " << a.max.x << ", " << a.max.y << "] and ["
                                               << b.min.x << ", " << b.min.y << ", " << b.max.x << ", " << b.max.y << "]";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(960, 720), glm::ivec2(720, 1280)));

// A phone with rounded corners or a notch: with a margin of 5 % (36 pixels of the shorter side
// of 720) every HUD piece keeps inside it, still apart; the pause menu's dimmed backdrop covers
// the whole screen and its card stays inside.
TEST_P(HudLayoutTest, TheHudAndThePauseMenuKeepInsideTheSafeMargin) {
  const glm::ivec2 screen = GetParam();
  platform::EngineConfig config = engine().config();
  config.screenWidth = screen.x;
  config.screenHeight = screen.y;
  Restart(config);
  engine().System<platform::UserSettings>().Set("display", "safeAreaMargin", 5);
  StartLevel();
  Step(30);
  const Rect safe{{36.0f, 36.0f}, {screen.x - 36.0f, screen.y - 36.0f}};
  const std::vector<Element> pieces = Pieces();
  ASSERT_GE(pieces.size(), 6u);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Rect& a = pieces[i].rect;
    EXPECT_TRUE(Inside(a, Rect{safe.min - 0.5f, safe.max + 0.5f}))
        << pieces[i].path << " at " << screen.x << "x" << screen.y << ": [" << a.min.x << ", " << a.min.y << ", " << a.max.x << ", " << a.max.y << "]";
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      const Rect& b = pieces[j].rect;
      EXPECT_FALSE(Overlap(a, b) && !Inside(a, b) && !Inside(b, a)) << pieces[i].path << " and " << pieces[j].path;
    }
  }
  engine().System<platform::InputSystem>().SimulateKey("escape", true);
  Step(2);
  ASSERT_TRUE(Object("Canvas/PausePanel").activeInHierarchy());
  const Rect backdrop = On<platform::UIRect>("Canvas/PausePanel").ScreenRect();
  EXPECT_TRUE(Inside(Rect{{0.5f, 0.5f}, glm::vec2(screen) - 0.5f}, backdrop)) << "the backdrop bleeds to the screen's edges";
  EXPECT_TRUE(Inside(On<platform::UIRect>("Canvas/PausePanel/Card").ScreenRect(), safe));
}

}  // namespace

namespace {

// The colour a text is read against: its outline where it has one, else the nearest solid image
// it lies on (a button, a panel); a text with neither stands over the 3D view with nothing to
// keep it readable.
struct Backing {
  bool found = false;
  glm::vec3 colour{0.0f};
  std::string what;
};

Backing BackingOf(const platform::Text& text) {
  if (text.outlineColor.a >= 0.9f) return {true, glm::vec3(text.outlineColor), "its outline"};
  // See-through images between the text and the first solid one tint what it is read on.
  std::vector<const platform::Image*> veils;
  for (const platform::Transform* t = &text.transform(); t; t = t->parent()) {
    const platform::Image* image = t->gameObject().GetComponent<platform::Image>();
    if (!image || image->color.a <= 0.0f) continue;
    if (image->color.a < 0.9f) {
      veils.push_back(image);
      continue;
    }
    glm::vec3 c(image->color);
    for (auto v = veils.rbegin(); v != veils.rend(); ++v) c = glm::mix(c, glm::vec3((*v)->color), (*v)->color.a);
    return {true, c, t->gameObject().name};
  }
  return {};
}

void AllTexts(platform::GameObject& o, const std::string& path, std::vector<std::pair<std::string, const platform::Text*>>& out) {
  if (const platform::Text* text = o.GetComponent<platform::Text>()) out.push_back({path, text});
  for (platform::Transform* child : o.transform().children()) AllTexts(child->gameObject(), path + "/" + child->gameObject().name, out);
}

class TextContrastTest : public LevelTest {};

// Every text of the level's HUD, banners, messages and result panels, shown or not: at least
// 4.5 to 1 against what it is read on.
TEST_F(TextContrastTest, EveryTextReadsAgainstItsBacking) {
  StartLevel();
  std::vector<std::pair<std::string, const platform::Text*>> texts;
  for (const char* root : {"Canvas", "MessagesCanvas", "LevelCheck"}) AllTexts(Object(root), root, texts);
  ASSERT_GT(texts.size(), 20u);
  for (const auto& [path, text] : texts) {
    const Backing b = BackingOf(*text);
    ASSERT_TRUE(b.found) << path << " stands over the 3D view with neither an outline nor a panel";
    EXPECT_GE(Contrast(glm::vec3(text->color), b.colour), 4.5f) << path << " on " << b.what;
  }
}

}  // namespace

namespace {

void AllButtons(platform::GameObject& o, const std::string& path, std::vector<std::pair<std::string, const platform::UIRect*>>& out) {
  const platform::UIRect* rect = o.GetComponent<platform::UIRect>();
  if (rect && o.GetComponent<platform::Button>()) out.push_back({path, rect});
  for (platform::Transform* child : o.transform().children()) AllButtons(child->gameObject(), path + "/" + child->gameObject().name, out);
}

class ButtonSizeTest : public LevelTest {};

// Every button of the level, on every panel, is at least a thumb (48 pixels) high on a 720p
// screen, and on an upright phone screen of the same width.
TEST_F(ButtonSizeTest, EveryButtonIsAThumbHigh) {
  for (const glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(720, 1280)}) {
    StartLevel();
    engine().SetScreenSize(screen.x, screen.y);
    Step();
    std::vector<std::pair<std::string, const platform::UIRect*>> buttons;
    AllButtons(Object("Canvas"), "Canvas", buttons);
    ASSERT_GE(buttons.size(), 8u);
    for (const auto& [path, rect] : buttons) {
      EXPECT_GE(rect->ScreenRect().size().y, 48.0f) << path << " at " << screen.x << "x" << screen.y;
    }
  }
}

}  // namespace
