// The player's render scale in the settings file: what each stored value reads as, what a choice
// writes, and the scale the window loop is given as the choice changes under it.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Log.h"
#include "platform/render/RenderScale.h"
#include "platform/store/UserSettings.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;
using platform::RenderScale;
using platform::UserSettings;

class RenderScaleTest : public ::testing::Test {
 protected:
  RenderScaleTest() {
    platform::Log::SetEcho(false);
    platform::Log::ClearCaptured();
  }
  ~RenderScaleTest() override { platform::Log::ClearCaptured(); }
  json File() const {
    std::ifstream in(temp.path() / "settings.json");
    return in ? json::parse(in) : json();
  }
  int Errors() const {
    int n = 0;
    for (const auto& e : platform::Log::Captured()) n += e.level == platform::LogLevel::Error;
    return n;
  }
  testsupport::TempDir temp;
};

TEST_F(RenderScaleTest, TheStoredValueReadsAsAChoiceAndAnythingElseAsAuto) {
  const struct Row {
    const char* file;
    int choice;
    int errors;
  } rows[] = {
      {"", RenderScale::kAuto, 0},
      {R"({"render": {}})", RenderScale::kAuto, 0},
      {R"({"render": {"scale": "auto"}})", RenderScale::kAuto, 0},
      {R"({"render": {"scale": 100}})", 100, 0},
      {R"({"render": {"scale": 75}})", 75, 0},
      {R"({"render": {"scale": 50}})", 50, 0},
      {R"({"render": {"scale": 49}})", RenderScale::kAuto, 1},
      {R"({"render": {"scale": 60}})", RenderScale::kAuto, 1},
      {R"({"render": {"scale": 0}})", RenderScale::kAuto, 1},
      {R"({"render": {"scale": 101}})", RenderScale::kAuto, 1},
      {R"({"render": {"scale": 75.5}})", RenderScale::kAuto, 1},
      {R"({"render": {"scale": "75"}})", RenderScale::kAuto, 1},
      {R"({"render": {"scale": "Auto"}})", RenderScale::kAuto, 1},
      {R"({"render": {"scale": null}})", RenderScale::kAuto, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    std::filesystem::remove(temp.path() / "settings.json");
    if (*row.file) temp.Write("settings.json", row.file);
    platform::Log::ClearCaptured();
    const UserSettings settings(temp.path());
    EXPECT_EQ(RenderScale::Chosen(settings), row.choice);
    EXPECT_EQ(Errors(), row.errors);
  }
  EXPECT_EQ(RenderScale::Text(RenderScale::kAuto), "Auto");
  EXPECT_EQ(RenderScale::Text(75), "75 %");
}

TEST_F(RenderScaleTest, AChoiceIsWrittenToItsOwnSectionBesideTheRest) {
  temp.Write("settings.json", R"({"assist": {"gameSpeed": 70}})");
  UserSettings settings(temp.path());
  RenderScale::Choose(settings, 50);
  EXPECT_EQ(File(), json::parse(R"({"assist": {"gameSpeed": 70}, "render": {"scale": 50}})"));
  RenderScale::Choose(settings, RenderScale::kAuto);
  EXPECT_EQ(File(), json::parse(R"({"assist": {"gameSpeed": 70}, "render": {"scale": "auto"}})"));
  RenderScale::Choose(settings, 100);
  EXPECT_EQ(File()["render"]["scale"], 100);
  // What the settings do not offer is Auto.
  RenderScale::Choose(settings, 60);
  EXPECT_EQ(File()["render"]["scale"], "auto");
}

// A fixed choice is the scale whatever the frames cost; Auto follows the frames, and starts again
// from the full scale whenever the choice comes back to it.
TEST_F(RenderScaleTest, TheLoopsScaleFollowsTheChoiceAsItChanges) {
  temp.Write("settings.json", R"({"render": {"scale": 75}})");
  UserSettings settings(temp.path());
  RenderScale scale(settings, 60.0);
  EXPECT_EQ(scale.choice(), 75);
  const auto feed = [&](int frames, std::optional<double> seconds) {
    float s = 0.0f;
    for (int i = 0; i < frames; ++i) s = scale.Frame(seconds);
    return s;
  };
  EXPECT_FLOAT_EQ(feed(60, 0.1), 0.75f);
  RenderScale::Choose(settings, RenderScale::kAuto);
  EXPECT_FLOAT_EQ(feed(29, 0.1), 1.0f);
  EXPECT_FLOAT_EQ(feed(1, 0.1), 0.5f);
  // Frames without a measured time leave Auto where it is.
  EXPECT_FLOAT_EQ(feed(600, std::nullopt), 0.5f);
  RenderScale::Choose(settings, 100);
  EXPECT_FLOAT_EQ(feed(1, 0.1), 1.0f);
  RenderScale::Choose(settings, RenderScale::kAuto);
  EXPECT_FLOAT_EQ(feed(1, 0.001), 1.0f);
  // The rate held is the one given: at 30 a second, 25 ms frames are in time.
  scale.SetFrameRate(30.0);
  EXPECT_FLOAT_EQ(feed(300, 0.025), 1.0f);
}

}  // namespace
