// The assist options as the settings file holds them: the defaults, the speeds offered, values
// the game cannot use read as their defaults with the reason in the log, and what a change writes.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/store/UserSettings.h"
#include "save/AssistOptions.h"
#include "support/EngineFixture.h"

namespace {

using game::AssistOptions;

class AssistOptionsTest : public testsupport::EngineTest {
 protected:
  // The argument is spliced unquoted into the file, so it must be valid JSON itself: {"gameSpeed":
  // 90} becomes {"assist": {"gameSpeed": 90}}. Each call replaces what the settings file held
  // before.
  AssistOptions LoadFrom(const std::string& assist) {
    Restart(engine().config());
    // Cleared after the restart and before the load, so that Errors() reports neither what the
    // restart logged nor what an earlier row left behind.
    platform::Log::ClearCaptured();
    temp.Write("config/settings.json", R"({"assist": )" + assist + "}");
    return AssistOptions::Load();
  }
  // Texts of the captured entries at error level, in the order they were logged. Reading them does
  // not clear the capture; LoadFrom does that.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const auto& e : platform::Log::Captured()) {
      if (e.level == platform::LogLevel::Error) out.push_back(e.text);
    }
    return out;
  }
};

TEST_F(AssistOptionsTest, TheFileGivesTheOptionsAndWhatItCannotGiveReadsAsTheDefault) {
  const struct {
    const char* assist;
    int speed;
    bool grace, line;
    // An empty text means the row may log no error at all.
    const char* error;
  } cases[] = {
      {"{}", 100, false, true, ""},
      {R"({"gameSpeed": 50, "ledgeGrace": true, "tutorialLine": false})", 50, true, false, ""},
      {R"({"gameSpeed": 90})", 90, false, true, ""},
      {R"({"gameSpeed": 100})", 100, false, true, ""},
      {R"({"gameSpeed": 40})", 100, false, true,
       "Settings: assist.gameSpeed 40 is not one of 100, 90, 80, 70, 60 and 50; it reads as 100"},
      {R"({"gameSpeed": 110})", 100, false, true,
       "Settings: assist.gameSpeed 110 is not one of 100, 90, 80, 70, 60 and 50; it reads as 100"},
      {R"({"gameSpeed": 75})", 100, false, true,
       "Settings: assist.gameSpeed 75 is not one of 100, 90, 80, 70, 60 and 50; it reads as 100"},
      {R"({"gameSpeed": 60.0})", 100, false, true,
       "Settings: assist.gameSpeed 60.0 is not one of 100, 90, 80, 70, 60 and 50; it reads as 100"},
      {R"({"gameSpeed": "slow", "ledgeGrace": 1})", 100, false, true,
       "Settings: assist.gameSpeed \"slow\" is not one of 100, 90, 80, 70, 60 and 50; it reads as 100"},
      {R"({"ledgeGrace": "yes"})", 100, false, true, "Settings: assist.ledgeGrace \"yes\" is not true or false; it reads as false"},
      {R"({"tutorialLine": null})", 100, false, true, "Settings: assist.tutorialLine null is not true or false; it reads as true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assist);
    const AssistOptions o = LoadFrom(c.assist);
    EXPECT_EQ(o.gameSpeed, c.speed);
    EXPECT_EQ(o.ledgeGrace, c.grace);
    EXPECT_EQ(o.tutorialLine, c.line);
    const auto errors = Errors();
    if (*c.error) {
      // At least one rather than exactly one, since a row can hold two unusable values, as the one
      // with "slow" and 1 does. Only the first error is compared, so gameSpeed has to be reported
      // before ledgeGrace. The assertion also keeps errors[0] from being read on an empty list.
      ASSERT_GE(errors.size(), 1u);
      EXPECT_EQ(errors[0], c.error);
    } else {
      EXPECT_TRUE(errors.empty());
    }
  }
}

// Only a slower speed or the grace make a run an assisted one; the tutorial's line does not.
TEST_F(AssistOptionsTest, TheSpeedSetsTheTimeScaleAndMarksTheRunWithTheGrace) {
  // The scale is the speed over 100, so 90 gives 0.9, and the grace lasts 0.1 seconds when on and
  // 0 when off. The first two rows differ in the tutorial line alone and expect the same results.
  const struct {
    int speed;
    bool grace, line;
    float scale, graceSeconds;
    bool assisted;
  } cases[] = {{100, false, true, 1.0f, 0.0f, false}, {100, false, false, 1.0f, 0.0f, false},
               {90, false, true, 0.9f, 0.0f, true},   {50, false, true, 0.5f, 0.0f, true},
               {100, true, true, 1.0f, 0.1f, true}};
  for (const auto& c : cases) {
    // Filled in by hand, so these results depend on neither the settings file nor the log.
    AssistOptions o;
    o.gameSpeed = c.speed;
    o.ledgeGrace = c.grace;
    o.tutorialLine = c.line;
    EXPECT_FLOAT_EQ(o.timeScale(), c.scale) << c.speed;
    EXPECT_FLOAT_EQ(o.ledgeGraceSeconds(), c.graceSeconds) << c.grace;
    EXPECT_EQ(o.assisted(), c.assisted) << c.speed << " " << c.grace;
  }
  // One slider unit is ten percent. A position between two steps lands on an offered speed (7.4
  // gives 70, not 74), and one beyond the ends is held at the nearest end: 4 gives 50 and 11 gives
  // 100.
  const struct {
    float slider;
    int speed;
    const char* text;
  } sliders[] = {{5.0f, 50, "50 %"}, {7.0f, 70, "70 %"}, {7.4f, 70, "70 %"}, {10.0f, 100, "100 %"}, {4.0f, 50, "50 %"},
                 {11.0f, 100, "100 %"}};
  for (const auto& s : sliders) {
    EXPECT_EQ(AssistOptions::SpeedOfSlider(s.slider), s.speed) << s.slider;
    EXPECT_EQ(AssistOptions::SpeedText(AssistOptions::SpeedOfSlider(s.slider)), s.text) << s.slider;
  }
  EXPECT_FLOAT_EQ(AssistOptions::SliderOfSpeed(80), 8.0f);
}

// Setting an option writes it alone: the others, and the settings that are not the game's, stay.
TEST_F(AssistOptionsTest, SettingAnOptionWritesItBesideTheOtherSettings) {
  // The file starts without ledgeGrace and tutorialLine, and with an audio section that has to
  // survive the three writes below.
  temp.Write("config/settings.json", R"({"audio": {"music": 0.3}, "assist": {"gameSpeed": 70}})");
  const AssistOptions o = AssistOptions::SetLedgeGrace(true);
  EXPECT_TRUE(o.ledgeGrace);
  EXPECT_EQ(o.gameSpeed, 70);
  // Each setter works on the file the one before it left, which is why all three options are in it
  // at the end.
  EXPECT_EQ(AssistOptions::SetTutorialLine(false).tutorialLine, false);
  EXPECT_EQ(AssistOptions::SetGameSpeed(50).gameSpeed, 50);
  std::ifstream in(temp.path() / "config/settings.json");
  // Compared as parsed JSON, so key order and spacing in the written file do not matter, while a
  // lost or extra key fails.
  EXPECT_EQ(nlohmann::json::parse(in),
            nlohmann::json::parse(
                R"({"audio": {"music": 0.3}, "assist": {"gameSpeed": 50, "ledgeGrace": true, "tutorialLine": false}})"));
}

}  // namespace
