// Starting straight into a level from the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "menus/InGameMenu.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Text.h"
#include "run/LevelLaunch.h"
#include "run/Manager.h"
#include "save/SaveData.h"
#include "support/EngineFixture.h"

namespace {

TEST(LevelLaunchTest, SlotMustBeAPlayableLevelSlot) {
  const struct {
    const char* text;
    int slot;  // -1: refused
  } cases[] = {{"0", 0}, {"58", 58}, {"59", -1}, {"-1", -1}, {"3x", -1}, {"", -1}, {"two", -1}, {"99999999999", -1}};
  for (const auto& c : cases) {
    if (c.slot < 0) {
      EXPECT_THROW(game::LevelLaunch::ParseSlot(c.text), platform::UsageError) << c.text;
    } else {
      EXPECT_EQ(game::LevelLaunch::ParseSlot(c.text), c.slot);
    }
  }
}

class LevelLaunchRun : public ::testing::Test {
 protected:
  std::unique_ptr<platform::RunSession> Start(std::vector<std::string> args) {
    args.insert(args.end(), {"--headless", "--data-dir", (temp.path() / "data").string()});
    return std::make_unique<platform::RunSession>(platform::ParseCommandLine(args));
  }
  testsupport::TempDir temp;
};

TEST_F(LevelLaunchRun, LevelOptionOpensTheLevelSceneWithThatSlot) {
  auto session = Start({"--level", "0"});
  for (int i = 0; i < 70; ++i) session->Step(1.0 / 60.0);
  platform::Engine& e = session->engine();
  EXPECT_EQ(e.sceneBuildIndex(), 3);
  const game::SaveData& record = *e.Find("DataManager")->GetComponent<game::SaveData>();
  EXPECT_EQ(record.currentLevel, 0);
  EXPECT_NE(e.FindByPath("Tutorial"), nullptr);
}

// Without a visit to the world map the banner still reads the title of the level's node, and
// the record's titles stay the map's to fill: it appends, and levels read their title by slot.
TEST_F(LevelLaunchRun, TheBannerShowsTheLevelsOwnTitleWithoutAVisitToTheMap) {
  const std::string course = temp.Write("Tiny.json", R"({"object": {"name": "Tiny", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [50, 2, 50], "components": [{"type": "BoxCollider"}]}]}})")
                                 .string();
  const struct {
    std::vector<std::string> args;
    const char* title;
  } cases[] = {{{"--level", "0"}, "Tutorial"},
               {{"--level", "1"}, "First Climb"},
               {{"--level", "24"}, "Summit of Stars"},                 // the map's last node
               {{"--level", "25", "--course", course}, "Level 26"}};  // one past it: the slot's number
  const auto banner = [](platform::Engine& e) {
    return e.FindByPath("LevelCheck/Banner")->GetComponent<platform::Text>()->text;
  };
  for (const auto& c : cases) {
    auto session = Start(c.args);
    for (int i = 0; i < 70; ++i) session->Step(1.0 / 60.0);
    platform::Engine& e = session->engine();
    EXPECT_EQ(banner(e), c.title) << c.args[1];
    EXPECT_TRUE(e.Find("DataManager")->GetComponent<game::SaveData>()->titleName.empty()) << c.args[1];
  }
  // Next from a level entered so: the next slot's own title.
  auto session = Start({"--level", "1"});
  for (int i = 0; i < 70; ++i) session->Step(1.0 / 60.0);
  platform::Engine& e = session->engine();
  e.Find("Canvas")->GetComponent<game::InGameMenu>()->NextLevel(3);
  for (int i = 0; i < 150; ++i) session->Step(1.0 / 60.0);
  EXPECT_EQ(e.Find("DataManager")->GetComponent<game::SaveData>()->currentLevel, 2);
  EXPECT_EQ(banner(e), "Driftwood Steps");
}

// A broken piece of the course fails the level scene's load: the headless run ends with
// status 2 and the message, instead of logging it and exiting 0.
TEST_F(LevelLaunchRun, ABrokenPrefabOfTheLevelEndsTheRunWithStatusTwo) {
  const auto assets = temp.path() / "assets";
  std::filesystem::copy(TC_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
  std::ofstream(assets / "prefabs/CheckPoint.json") << R"({"object": {"name": "CheckPoint", "components": [{"type": "Nope"}]}})";
  std::vector<std::string> args = {"tideclimb", "--headless", "--assets", assets.string(), "--data-dir",
                                   (temp.path() / "data").string(), "--level", "0", "--seconds", "2"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::RunFromCommandLine(static_cast<int>(argv.size()), argv.data()), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("CheckPoint.json"), std::string::npos) << err;
  EXPECT_NE(err.find("Nope"), std::string::npos) << err;
}

// A course given on the command line that cannot be built fails the level scene's load as a bad
// scene file does: status 2 and the message naming the file, the object and the field.
TEST_F(LevelLaunchRun, ACourseThatCannotBeBuiltEndsTheRunWithStatusTwo) {
  const struct {
    const char* component;
    const char* field;
  } cases[] = {{R"({"type": "BoxCollider", "sise": [1, 1, 1]})", "field 'BoxCollider.sise'"},
               {R"({"type": "BoxCollider", "size": "wide"})", "field 'BoxCollider.size'"},
               {R"({"type": "LookAtPly", "target": {"ref": "Nowhere"}})", "field 'LookAtPly.target'"}};
  for (const auto& c : cases) {
    // A file of its own each: a loaded course is kept by its path and time stamp.
    const std::string text = std::string(R"({"object": {"name": "Bad", "children": [
      {"name": "Ground", "position": [0, -1, 0], "scale": [50, 2, 50], "components": [)") +
                             c.component + "]}]}}";
    const auto course = temp.Write("Bad" + std::to_string(&c - cases) + ".json", text);
    std::vector<std::string> args = {"tideclimb", "--headless", "--data-dir", (temp.path() / "data").string(),
                                     "--course", course.string(), "--seconds", "2"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::RunFromCommandLine(static_cast<int>(argv.size()), argv.data()), 2) << c.component;
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(course.string() + ": object 'Bad/Ground': " + c.field), std::string::npos) << err;
  }
}

TEST_F(LevelLaunchRun, CourseOptionReplacesTheSlotsCourse) {
  const auto course = temp.Write("Tiny.json", R"({"object": {"name": "Tiny", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [50, 2, 50], "components": [{"type": "BoxCollider"}]}]}})");
  auto session = Start({"--level", "5", "--course", course.string()});
  for (int i = 0; i < 5; ++i) session->Step(1.0 / 60.0);
  platform::Engine& e = session->engine();
  EXPECT_EQ(e.Find("DataManager")->GetComponent<game::SaveData>()->currentLevel, 5);
  EXPECT_NE(e.FindByPath("Tiny"), nullptr);
  EXPECT_EQ(e.FindByPath("SandcastleKeep"), nullptr);
  // Later level scenes follow the record (the next level, a retry); the course given stays
  // with its own slot.
  const struct {
    int slot;
    const char* built;
    const char* absent;
  } reloads[] = {{0, "Tutorial", "Tiny"}, {5, "Tiny", "Tutorial"}};
  for (const auto& r : reloads) {
    e.Find("DataManager")->GetComponent<game::SaveData>()->currentLevel = r.slot;
    e.LoadScene(3);
    for (int i = 0; i < 3; ++i) session->Step(1.0 / 60.0);
    EXPECT_EQ(e.Find("DataManager")->GetComponent<game::SaveData>()->currentLevel, r.slot);
    EXPECT_NE(e.FindByPath(r.built), nullptr) << r.slot;
    EXPECT_EQ(e.FindByPath(r.absent), nullptr) << r.slot;
  }
}

TEST_F(LevelLaunchRun, MissingCoursesAreRefusedBeforeTheRun) {
  EXPECT_THROW(Start({"--level", "40"}), platform::UsageError);
  EXPECT_THROW(Start({"--course", (temp.path() / "none.json").string()}), platform::DataError);
}

}  // namespace
