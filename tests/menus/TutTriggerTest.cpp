// The tutorial's prompts in the shipped level scene: the shipped tutorial course holds the water,
// the timer and the level's interface while its prompts show and gives them back after the last;
// a fixture course pins the counting of presses.
#include <gtest/gtest.h>

#include "menus/InGameMenu.h"
#include "menus/TutRelease.h"
#include "menus/TutTrigger.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "run/LevelFixture.h"
#include "support/FieldCheck.h"

namespace {

using game::TutTrigger;

// Prompts without a panel animation of their own: the state is all the test reads.
std::string PromptCourse(const std::string& prompts) {
  return R"({"name": "Prompts", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]},
    {"name": "Panel", "components": [
      {"type": "Canvas"},
      {"type": "Animator", "states": [{"name": "Shown"}, {"name": "TutoAnim_02"}]},
      {"type": "TutTrigger", "anim": {"ref": "Prompts/Panel", "component": "Animator"},
       "mssgText": {"ref": "Prompts/Panel/Text", "component": "Text"}, "mssg": )" +
         prompts + R"(}],
      "children": [{"name": "Text", "components": [{"type": "UIRect"}, {"type": "Text", "text": "Hello"}]}]}]})";
}

class TutTriggerTest : public gametest::LevelTest {
 protected:
  static std::vector<std::string> TakeErrors() {
    std::vector<std::string> out;
    for (const auto& line : platform::Log::TakeCaptured()) {
      if (line.level == platform::LogLevel::Error) out.push_back(line.text);
    }
    return out;
  }
  TutTrigger& tutorial(const std::string& path = "Tutorial/Prompts") { return On<TutTrigger>(path); }
  platform::GameObject& canvas() { return Object("Canvas"); }
};

// A fall while the prompts hide the interface: the death dims the star on the hidden menu as on a
// shown one, and the character comes back, with nothing logged.
TEST_F(TutTriggerTest, ADeathWhileThePromptsShowDimsTheHiddenStar) {
  StartLevel(ShippedCourse("Tutorial"));
  Step();
  ASSERT_FALSE(canvas().activeSelf());
  TakeErrors();
  const glm::vec3 start = playerObject().transform().position();
  player().starCoinPicked = true;
  Place(start + glm::vec3(0.0f, -200.0f, 0.0f));
  RunFor(1.5);
  EXPECT_EQ(TakeErrors(), std::vector<std::string>{});
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_FALSE(player().starCoinPicked);
  EXPECT_EQ(On<game::InGameMenu>("Canvas").starCoinImg->color, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
  EXPECT_LT(glm::distance(playerObject().transform().position(), start), 1.0f);
}

TEST_F(TutTriggerTest, TheTutorialHoldsWaterTimerAndInterfaceUntilItsLastPrompt) {
  StartLevel(ShippedCourse("Tutorial"));
  Step();
  EXPECT_FALSE(water().enabled());
  EXPECT_FALSE(canvas().activeSelf());
  EXPECT_FALSE(manager().shouldCount);
  // The full minute from the first frame the prompts show, not a frame's worth less.
  EXPECT_EQ(manager().timer, 60.0f);
  const float waterHeight = Object("Water").transform().position().y;
  RunFor(3.0);
  EXPECT_EQ(manager().timer, 60.0f);
  EXPECT_EQ(manager().timerText->text, "60");
  EXPECT_FLOAT_EQ(Object("Water").transform().position().y, waterHeight);
  EXPECT_FALSE(manager().timeOut);

  const std::vector<std::string>& prompts = tutorial().mssg;
  ASSERT_EQ(prompts.size(), 5u);
  const platform::Text& shown = On<platform::Text>("Tutorial/Prompts/Panel/Message");
  for (std::size_t i = 0; i < prompts.size(); ++i) {
    Tap("Tutorial/Prompts/Panel/Continue");
    EXPECT_EQ(shown.text, prompts[i]) << "press " << i + 1;
    EXPECT_FALSE(canvas().activeSelf());
    EXPECT_FALSE(water().enabled());
  }
  // Enter steps on as the button does: this press ends the sequence.
  input().SimulateKeyPress("return");
  Step();
  EXPECT_EQ(tutorial().mssgIndex, 6);
  EXPECT_TRUE(canvas().activeSelf());
  EXPECT_EQ(On<platform::Animator>("Tutorial/Prompts").currentState(), "TutoAnim_02");
  // The closing animation hands the water and the timer back when the panel has gone.
  RunFor(0.35);
  EXPECT_FALSE(Object("Tutorial/Prompts/Panel").activeSelf());
  EXPECT_TRUE(water().enabled());
  EXPECT_TRUE(manager().shouldCount);
  RunFor(1.0);
  EXPECT_LT(manager().timer, 59.0f);
  EXPECT_GT(Object("Water").transform().position().y, waterHeight);

  // A press after the finish neither restarts the timer nor keys on.
  manager().FinishRun();
  tutorial().NextMessage();
  RunFor(0.5);
  EXPECT_FALSE(manager().shouldCount);
  EXPECT_EQ(On<platform::Animator>("Tutorial/Prompts").currentState(), "Done");
}

TEST_F(TutTriggerTest, PressesCountThroughThePromptsThenEndTheSequence) {
  const struct {
    const char* prompts;
    std::vector<std::string> shown;  // the text after each press; "" where the sequence ends
  } cases[] = {{"[]", {""}},
               {R"(["a", "b", "c"])", {"a", "b", "c", "", ""}}};
  for (const auto& c : cases) {
    Restart(engine().config());
    StartLevel(PromptCourse(c.prompts));
    Step();
    TutTrigger& t = tutorial("Prompts/Panel");
    platform::Text& text = On<platform::Text>("Prompts/Panel/Text");
    std::string last = "Hello";
    for (std::size_t press = 0; press < c.shown.size(); ++press) {
      t.NextMessage();
      const bool ended = c.shown[press].empty();
      if (!ended) last = c.shown[press];
      EXPECT_EQ(text.text, last) << c.prompts << " " << press;
      EXPECT_EQ(canvas().activeSelf(), ended) << c.prompts << " " << press;
      EXPECT_EQ(On<platform::Animator>("Prompts/Panel").currentState(), ended ? "TutoAnim_02" : "Shown");
      // Ending the sequence leaves the water and the timer to the level.
      EXPECT_FALSE(water().enabled());
      EXPECT_FALSE(manager().shouldCount);
      canvas().SetActive(false);
    }
  }
}

}  // namespace

namespace {

// A prompt index below the first read the prompt before the list (a crash); a next level below
// the first slot asked the map for a node that is not there.
TEST(MenuValues, IndicesBelowTheFirstAreRefused) {
  const testsupport::FieldBound rows[] = {
      {"TutTrigger", "mssgIndex", "0", "-3", "must be 0 or more, got -3"},
      {"WorldMapManager", "nextLevelToPlay", "0", "-1", "must be 0 or more, got -1"},
      {"InGameMenu", "SFXVolume", "0", "-0.5", "must be 0 or more, got -0.5"},
  };
  testsupport::ExpectBounds(rows);
}

}  // namespace
