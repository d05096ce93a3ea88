// Whole runs through the game's own command line, headless: the first course climbed to the
// finish, climbed again with every detour for its pick-ups, and a fall into the water after the
// first checkpoint.
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/data/JsonFile.h"
#include "run/LevelFixture.h"
#include "platform/runner/Runner.h"
#include "save/SaveData.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

struct Dump {
  std::vector<json> lines;

  const json& At(const std::string& label) const {
    for (const json& l : lines) {
      if (l["label"] == label) return l;
    }
    throw std::runtime_error("no dump " + label);
  }
  static const json& Component(const json& line, const std::string& path, const std::string& type) {
    for (const json& o : line["objects"]) {
      if (o["path"] != path) continue;
      for (const json& c : o["components"]) {
        if (c["type"] == type) return c;
      }
    }
    throw std::runtime_error("no " + type + " on " + path);
  }
  static json Position(const json& line, const std::string& path) {
    for (const json& o : line["objects"]) {
      if (o["path"] == path) return o["position"];
    }
    throw std::runtime_error("no object " + path);
  }
};

std::filesystem::path ScriptFile(const std::string& script) {
  return std::string(TC_TEST_DIR) + "/scripts/" + script + ".json";
}

// `start` picks the level: the first course in the first slot unless told otherwise (the scripts
// are timed for it).
Dump RunScriptFile(const testsupport::TempDir& temp, const std::filesystem::path& script, double seconds,
                   const std::vector<std::string>& start = {"--level", "0", "--course", "courses/FirstClimb.json"}) {
  const auto dumpFile = temp.path() / (script.stem().string() + ".jsonl");
  std::vector<std::string> args = {
      "--headless",  "--script", script.string(),
      "--dump",      dumpFile.string(), "--seconds", std::to_string(seconds),
      "--data-dir",  (temp.path() / "data").string()};
  args.insert(args.end(), start.begin(), start.end());
  platform::RunSession session(platform::ParseCommandLine(args));
  EXPECT_EQ(platform::RunHeadless(session), 0);
  Dump dump;
  std::ifstream in(dumpFile);
  for (std::string line; std::getline(in, line);) dump.lines.push_back(json::parse(line));
  return dump;
}

Dump RunScript(const testsupport::TempDir& temp, const std::string& script, double seconds) {
  return RunScriptFile(temp, ScriptFile(script), seconds);
}

bool LoggedError(const Dump& dump) {
  for (const json& l : dump.lines) {
    for (const json& entry : l["log"]) {
      if (entry["level"] == "error") return true;
    }
  }
  return false;
}

TEST(ScriptedRunTest, FirstCourseIsClimbedToTheFinish) {
  testsupport::TempDir temp;
  const Dump dump = RunScript(temp, "climb_first_course", 17.0);
  const json& end = dump.At("exit");
  EXPECT_EQ(end["scene"], 3);
  const json& manager = Dump::Component(end, "Manager", "Manager");
  EXPECT_TRUE(manager["runFinished"].get<bool>());
  EXPECT_EQ(Dump::Component(end, "PlayerPrefab", "PlayerMov")["numDeaths"], 0);
  const json& record = Dump::Component(end, "DataManager", "SaveData");
  EXPECT_EQ(record["levelsData"][0], 2);
  EXPECT_EQ(record["levelsData"][1], 1);
  EXPECT_EQ(record["levelsData"][2], 0);
  EXPECT_LT(record["levelsTime"][0].get<int>(), 20);
  EXPECT_TRUE(record["levelsSkulls"][0].get<bool>());
  // Both checkpoints were taken on the way: the respawn point is the second one.
  EXPECT_NEAR(manager["spawnpoint"][1].get<double>(), 45.5, 1e-3);
  // The record is changed in memory only.
  EXPECT_TRUE(end["store"].empty());
  EXPECT_FALSE(LoggedError(dump));
}

TEST(ScriptedRunTest, NextAfterTheFirstCourseStoresTheFinishedLevel) {
  testsupport::TempDir temp;
  // The climb, then a tap on Next once the completed panel has opened (1280 x 720 screen).
  json script = platform::ReadJsonFile(ScriptFile("climb_first_course"));
  script.push_back({{"at", 17.5}, {"tap", {640, 307}}});
  script.push_back({{"at", 17.6}, {"dump", "next pressed"}});
  const auto file = temp.Write("finish_and_next.json", script.dump());
  const Dump dump = RunScriptFile(temp, file, 19.5);
  EXPECT_TRUE(Dump::Component(dump.At("next pressed"), "Manager", "Manager")["runFinished"].get<bool>());
  const json& end = dump.At("exit");
  // Next goes on to the course of the next slot.
  EXPECT_EQ(end["scene"], 3);
  EXPECT_EQ(Dump::Component(end, "DataManager", "SaveData")["currentLevel"], 1);
  EXPECT_FALSE(end["store"].empty());

  // The store as a new start of the game reads it.
  platform::EngineConfig config;
  config.dataDir = temp.path() / "data";
  platform::Engine engine(config);
  engine.LoadSceneNow(0);
  const auto& record = engine.Find("DataManager")->RequireComponent<game::SaveData>();
  EXPECT_EQ(record.levelsData[0], 1) << "slot 0 always reads open";
  EXPECT_EQ(record.levelsData[1], 1);
  EXPECT_LT(record.levelsTime[0], 20);
  EXPECT_GT(record.levelsTime[0], 10);
  EXPECT_TRUE(record.levelsSkulls[0]);
  EXPECT_EQ(record.levelsDeaths[0], 0);
  EXPECT_GT(record.totalJumps, 10);
}

TEST(ScriptedRunTest, TheTutorialStepsThroughItsPromptsAndIsClimbedToTheFinish) {
  testsupport::TempDir temp;
  const Dump dump = RunScriptFile(temp, ScriptFile("climb_tutorial"), 13.0, {"--course", "courses/Tutorial.json"});
  // While the prompts show, the water and the timer hold and the level's interface is hidden.
  const json& first = dump.At("first prompt");
  EXPECT_EQ(Dump::Component(first, "Tutorial/Prompts", "TutTrigger")["mssgIndex"], 1);
  EXPECT_FALSE(Dump::Component(first, "Water", "Water")["enabled"].get<bool>());
  EXPECT_FALSE(Dump::Component(first, "Manager", "Manager")["shouldCount"].get<bool>());
  EXPECT_NEAR(Dump::Component(first, "Manager", "Manager")["timer"].get<double>(), 60.0, 0.05);
  // Enter stepped through the five prompts and closed the panel: both run again.
  const json& done = dump.At("prompts done");
  EXPECT_EQ(Dump::Component(done, "Tutorial/Prompts", "TutTrigger")["mssgIndex"], 6);
  EXPECT_TRUE(Dump::Component(done, "Water", "Water")["enabled"].get<bool>());
  EXPECT_TRUE(Dump::Component(done, "Manager", "Manager")["shouldCount"].get<bool>());
  const json& end = dump.At("finish");
  EXPECT_TRUE(Dump::Component(end, "Manager", "Manager")["runFinished"].get<bool>());
  EXPECT_EQ(Dump::Component(end, "PlayerPrefab", "PlayerMov")["numDeaths"], 0);
  EXPECT_FALSE(LoggedError(dump));
}

// The side ledges, the jump straight up and the one beside the waterfall: every coin, the three
// green coins and the star coin, carried over both checkpoints to the finish (the first course
// as it was laid out for its pick-ups, kept here so that its script stays frame-exact).
TEST(ScriptedRunTest, FirstCourseGivesUpEveryCoinToTheCuriousClimber) {
  testsupport::TempDir temp;
  const Dump dump = RunScriptFile(temp, ScriptFile("collect_first_course"), 27.0,
                                  {"--level", "0", "--course", std::string(TC_TEST_DIR) + "/fixtures/PickUpClimb.json"});
  const json& cp1 = Dump::Component(dump.At("checkpoint 1"), "PlayerPrefab", "PlayerMov");
  EXPECT_EQ(cp1["greenCoins"], 2);
  EXPECT_FALSE(cp1["starCoinPicked"].get<bool>());
  const json& cp2 = Dump::Component(dump.At("checkpoint 2"), "PlayerPrefab", "PlayerMov");
  EXPECT_EQ(cp2["greenCoins"], 3);
  EXPECT_TRUE(cp2["starCoinSecured"].get<bool>());

  const json& end = dump.At("exit");
  EXPECT_TRUE(Dump::Component(end, "Manager", "Manager")["runFinished"].get<bool>());
  const json& mov = Dump::Component(end, "PlayerPrefab", "PlayerMov");
  EXPECT_EQ(mov["numDeaths"], 0);
  EXPECT_EQ(mov["totalCoins"], 36);
  EXPECT_TRUE(mov["starCoinPicked"].get<bool>());
  // Every coin and green coin is gone from the course.
  for (const json& o : end["objects"]) {
    const std::string path = o["path"];
    EXPECT_EQ(path.rfind("FirstClimb/Coin", 0), std::string::npos) << path << " left behind";
    EXPECT_EQ(path.rfind("FirstClimb/GreenCoin", 0), std::string::npos) << path << " left behind";
  }

  const json& record = Dump::Component(end, "DataManager", "SaveData");
  EXPECT_EQ(record["levelsGreenCoins"][0], 3);
  EXPECT_TRUE(record["levelsStars"][0].get<bool>());
  EXPECT_TRUE(record["levelsSkulls"][0].get<bool>());
  // The completed panel shows the run's coins and the star.
  EXPECT_EQ(Dump::Component(end, "Canvas/CompletedPanel/Coins", "Text")["text"], "36");
  EXPECT_EQ(Dump::Component(end, "Canvas/CompletedPanel/Star", "Text")["text"], "Yes");
  EXPECT_FALSE(Dump::Component(end, "Canvas/CompletedPanel/StarShadow", "Image")["enabled"].get<bool>());
  EXPECT_FALSE(LoggedError(dump));
}

// The character's position and horizontal speed at each dump, by label.
struct Track {
  std::map<std::string, std::pair<glm::vec3, float>> at;
  explicit Track(const Dump& dump) {
    for (const json& line : dump.lines) {
      if (line["scene"] != 3) continue;
      const json p = Dump::Position(line, "PlayerPrefab");
      const json v = Dump::Component(line, "PlayerPrefab", "Rigidbody")["velocity"];
      at[line["label"]] = {{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()},
                           std::hypot(v[0].get<float>(), v[2].get<float>())};
    }
  }
};

TEST(ScriptedRunTest, AKeyTapNudgesTheCharacterAndAHoldRuns) {
  testsupport::TempDir temp;
  const auto course = temp.Write("flat.json", std::string(R"({"object": )") + gametest::kFlatCourse + "}");
  json script = {{{"at", 1.0}, {"key", {{"hold", "d"}}}}, {{"at", 1.1}, {"key", {{"release", "d"}}}},
                 {{"at", 2.0}, {"key", {{"hold", "a"}}}}, {{"at", 3.0}, {"key", {{"release", "a"}}}}};
  for (int frame : {60, 90, 123, 132, 138, 144, 150, 156, 162, 168, 174, 180, 195}) {
    script.push_back({{"at", frame / 60.0}, {"dump", std::to_string(frame)}});
  }
  const auto file = temp.Write("keys.json", script.dump());
  const Track track(RunScriptFile(temp, file, 3.5, {"--course", course.string()}));
  auto at = [&](int frame) { return track.at.at(std::to_string(frame)); };
  // A tap of 100 ms: a nudge of less than two units, at rest again soon after.
  const float tap = glm::distance(at(60).first, at(90).first);
  EXPECT_LT(tap, 2.0f);
  EXPECT_GT(tap, 0.3f);
  EXPECT_LT(at(90).second, 0.01f);
  // Held: the speed builds up over about a third of a second (still short of full at 0.2 s), then
  // runs at full speed until the release.
  EXPECT_LT(at(123).second, 30.0f);
  EXPECT_LT(at(132).second, 40.0f);
  for (int frame = 144; frame <= 180; frame += 6) EXPECT_GT(at(frame).second, 49.5f) << frame;
  EXPECT_LT(at(195).second, 0.01f);
}

// Played as on a phone, with real finger events on a 1280 x 720 screen: the left thumb holds the
// joystick (the fixed one, in the bottom left corner) to the right while the right thumb taps the jump button three times, then
// the pause button.
TEST(ScriptedRunTest, OneFingerSteersWhileAnotherJumpsAndPauses) {
  testsupport::TempDir temp;
  const auto course = temp.Write("flat.json", std::string(R"({"object": )") + gametest::kFlatCourse + "}");
  auto touch = [](double at, int finger, const char* phase, float x, float y) {
    return json{{"at", at}, {"touch", {{"finger", finger}, {"phase", phase}, {"pos", {x, y}}}}};
  };
  json script = {{{"at", 0.9}, {"dump", "start"}}, touch(1.0, 1, "down", 140, 140), touch(1.05, 1, "move", 290, 140)};
  for (double at : {1.5, 2.5, 3.5}) {
    script.push_back(touch(at, 2, "down", 1147, 133));
    script.push_back(touch(at + 0.05, 2, "up", 1147, 133));
  }
  script.push_back({{"at", 4.4}, {"dump", "jumped"}});
  script.push_back(touch(4.5, 2, "down", 1225, 612));
  script.push_back(touch(4.55, 2, "up", 1225, 612));
  script.push_back({{"at", 4.8}, {"dump", "paused"}});
  script.push_back({{"at", 5.8}, {"dump", "still paused"}});
  const auto file = temp.Write("two_thumbs.json", script.dump());
  const Dump dump = RunScriptFile(temp, file, 6.0, {"--course", course.string()});
  const json& jumped = dump.At("jumped");
  EXPECT_EQ(Dump::Component(jumped, "PlayerPrefab", "PlayerMov")["numJumps"], 3);
  // The stick was held right all along: the character ran on towards -x, as the key "d" takes it.
  const double start = Dump::Position(dump.At("start"), "PlayerPrefab")[0].get<double>();
  EXPECT_LT(Dump::Position(jumped, "PlayerPrefab")[0].get<double>(), start - 15.0);
  const json& paused = dump.At("paused");
  EXPECT_TRUE(Dump::Component(paused, "Canvas", "InGameMenu")["menuOpened"].get<bool>());
  bool panelShown = false;
  for (const json& o : paused["objects"]) panelShown |= o["path"] == "Canvas/PausePanel" && o["active"].get<bool>();
  EXPECT_TRUE(panelShown);
  // Time stands still while the first finger still holds the stick.
  EXPECT_EQ(Dump::Position(paused, "PlayerPrefab"), Dump::Position(dump.At("still paused"), "PlayerPrefab"));
  EXPECT_EQ(Dump::Component(dump.At("still paused"), "PlayerPrefab", "PlayerMov")["numJumps"], 3);
  EXPECT_FALSE(LoggedError(dump));
}

TEST(ScriptedRunTest, FallIntoTheWaterRespawnsAtTheCheckpoint) {
  testsupport::TempDir temp;
  const Dump dump = RunScript(temp, "fall_into_water", 13.0);
  const json& before = dump.At("checkpoint 1");
  EXPECT_EQ(Dump::Component(before, "PlayerPrefab", "PlayerMov")["numDeaths"], 0);
  const json& after = dump.At("respawned");
  EXPECT_EQ(Dump::Component(after, "PlayerPrefab", "PlayerMov")["numDeaths"], 1);
  const json& spawn = Dump::Component(after, "Manager", "Manager")["spawnpoint"];
  const json player = Dump::Position(after, "PlayerPrefab");
  EXPECT_NEAR(player[0].get<double>(), spawn[0].get<double>(), 0.1);
  EXPECT_NEAR(player[2].get<double>(), spawn[2].get<double>(), 0.1);
  EXPECT_NEAR(player[1].get<double>(), spawn[1].get<double>(), 1.0);
  // The water was sent 20 below the respawn point and climbs again from there.
  const json& water = Dump::Component(after, "Water", "Water");
  EXPECT_NEAR(water["targetPos"][1].get<double>(), spawn[1].get<double>() - 20.0, 1e-3);
  const json late = Dump::Position(dump.At("water below"), "Water");
  EXPECT_LT(late[1].get<double>(), spawn[1].get<double>() - 15.0);
  EXPECT_GT(late[1].get<double>(), Dump::Position(after, "Water")[1].get<double>());
  EXPECT_EQ(Dump::Component(dump.At("exit"), "PlayerPrefab", "PlayerMov")["numDeaths"], 1);
  EXPECT_FALSE(LoggedError(dump));
}

}  // namespace
