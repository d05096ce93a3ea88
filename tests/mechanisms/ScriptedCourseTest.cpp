// Whole runs through the game's own command line, headless, on the courses of these pieces: the
// shipped gauntlet climbed to the finish and lost once on its spikes, and five minutes beside
// both emitters with the projectiles counted in the dumps.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

struct RunDumps {
  std::vector<json> dumps;

  const json& At(const std::string& label) const {
    for (const json& d : dumps) {
      if (d["label"] == label) return d;
    }
    throw std::runtime_error("no dump " + label);
  }
  static const json& Object(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"]) {
      if (o["path"] == path) return o;
    }
    throw std::runtime_error("no object " + path);
  }
  static const json& Field(const json& dump, const std::string& path, const std::string& type) {
    for (const json& c : Object(dump, path)["components"]) {
      if (c["type"] == type) return c;
    }
    throw std::runtime_error("no " + type + " on " + path);
  }
  static int Deaths(const json& dump) { return Field(dump, "PlayerPrefab", "PlayerMov")["numDeaths"].get<int>(); }
  static int Live(const json& dump, const std::string& name) {
    int n = 0;
    for (const json& o : dump["objects"]) n += o["name"] == name;
    return n;
  }
  // Objects that are neither a projectile nor part of one.
  static int Scenery(const json& dump) {
    int n = 0;
    for (const json& o : dump["objects"]) {
      const std::string path = o["path"];
      n += path.find("Bullet") == std::string::npos && path.find("Churro/") == std::string::npos &&
           o["name"] != "Churro";
    }
    return n;
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const json& d : dumps) {
      for (const json& line : d["log"]) {
        if (line["level"] == "error") out.push_back(line["text"]);
      }
    }
    return out;
  }
};

RunDumps RunCourse(const testsupport::TempDir& temp, const std::string& course, const std::string& script,
              double seconds, const std::vector<std::string>& more = {}) {
  const auto dumpFile = temp.path() / "run.jsonl";
  std::vector<std::string> args = {"--headless", "--course",  course,        "--script",   script,
                                   "--dump",     dumpFile.string(), "--seconds", std::to_string(seconds),
                                   "--data-dir", (temp.path() / "data").string()};
  args.insert(args.end(), more.begin(), more.end());
  platform::RunSession session(platform::ParseCommandLine(args));
  EXPECT_EQ(platform::RunHeadless(session), 0);
  RunDumps run;
  std::ifstream in(dumpFile);
  for (std::string line; std::getline(in, line);) run.dumps.push_back(json::parse(line));
  return run;
}

std::string Script(const std::string& name) { return std::string(TC_TEST_DIR) + "/scripts/" + name + ".json"; }
const std::string kGauntlet = std::string(TC_ASSETS_DIR) + "/courses/Gauntlet.json";

// The author's run, steered through the points of the course's route file: sprung up, over the
// spikes, lifted by the fan, past the cannon's line between two shots and over the falling blocks
// to the checkpoint, over the bumper and the churros, through the smasher, up the updraft and
// across to the finish, without a death. It does not hang on exact timing: started a few frames
// late, or played at 30 frames a second, it finishes just the same.
TEST(ScriptedCourseTest, GauntletIsClimbedToTheFinishWithoutADeath) {
  const struct {
    const char* how;
    std::string script;
    std::string frameDt;
  } variants[] = {{"as written", Script("climb_gauntlet"), "0.0166666667"},
                  {"four frames late", "", "0.0166666667"},
                  {"at 30 frames a second", Script("climb_gauntlet"), "0.0333333333"}};
  for (const auto& v : variants) {
    SCOPED_TRACE(v.how);
    testsupport::TempDir temp;
    std::string script = v.script;
    if (script.empty()) {
      script = temp.Write("late.json", R"([{"at": 0.5667, "route": "courses/Gauntlet.route.json"}])").string();
    }
    const RunDumps run = RunCourse(temp, kGauntlet, script, 20.0, {"--frame-dt", v.frameDt});
    const json& end = run.At("exit");
    EXPECT_TRUE(RunDumps::Field(end, "Manager", "Manager")["runFinished"].get<bool>());
    EXPECT_EQ(RunDumps::Deaths(end), 0);
    EXPECT_EQ(RunDumps::Field(end, "DataManager", "SaveData")["levelsData"][0], 2);
    // The checkpoint is where a death would now send the climber back to.
    const json& spawn = RunDumps::Field(end, "Manager", "Manager")["spawnpoint"];
    EXPECT_NEAR(spawn[0].get<double>(), 16.0, 1e-3);
    EXPECT_NEAR(spawn[1].get<double>(), 39.5, 1e-3);
    // Both blocks gave way behind the climber (they sat at 37, their tops at 38) and, with no
    // death to reset them, stayed down.
    EXPECT_LT(RunDumps::Object(end, "Gauntlet/BlockA/Block")["position"][1].get<double>(), 0.0);
    EXPECT_LT(RunDumps::Object(end, "Gauntlet/BlockB/Block")["position"][1].get<double>(), 0.0);
    EXPECT_TRUE(run.Errors().empty()) << run.Errors().front();
  }
}

// Running on into the spike bed instead of jumping it: the death sequence counts the death and,
// an eighth of a second on, puts the character back at the start with the water sent below it.
TEST(ScriptedCourseTest, RunningIntoTheSpikesDiesAndRespawns) {
  testsupport::TempDir temp;
  const RunDumps run = RunCourse(temp, kGauntlet, Script("die_on_spike"), 5.5);
  EXPECT_EQ(RunDumps::Deaths(run.At("dying")), 0);
  const json& dead = run.At("dead");
  EXPECT_EQ(RunDumps::Deaths(dead), 1);
  EXPECT_NEAR(RunDumps::Object(dead, "PlayerPrefab")["position"][0].get<double>(), -53.0, 1.0);
  const json& back = run.At("respawned");
  EXPECT_EQ(RunDumps::Deaths(back), 1);
  const json& spawn = RunDumps::Field(back, "Manager", "Manager")["spawnpoint"];
  const json& at = RunDumps::Object(back, "PlayerPrefab")["position"];
  EXPECT_NEAR(at[0].get<double>(), spawn[0].get<double>(), 1.0);
  EXPECT_NEAR(at[1].get<double>(), spawn[1].get<double>(), 1.0);
  EXPECT_NEAR(RunDumps::Field(back, "Water", "Water")["targetPos"][1].get<double>(), spawn[1].get<double>() - 20.0, 1e-3);
  EXPECT_TRUE(run.Errors().empty()) << run.Errors().front();
}

// Five minutes of game time on the deck between the cannon and the churros, in the bullets'
// line, knocked off and drowned again and again: the emitters keep firing through every death,
// and each kind's copies stay within what its rhythm and lifetime allow (bullets live 3 s and
// come every 2.12 s; churros come every 4 s and are drained or gone after 11 s).
TEST(ScriptedCourseTest, ProjectilesStayBoundedOverFiveMinutes) {
  testsupport::TempDir temp;
  std::ifstream in(std::string(TC_TEST_DIR) + "/courses/projectile_spawners.json");
  const auto course = temp.Write("projectiles.json", json{{"object", json::parse(in)}}.dump());
  json script = json::array({
      {{"at", 0.5}, {"set", {{"ref", "Manager"}, {"component", "Manager"}, {"field", "maxTime"}, {"value", 1e6}}}},
      {{"at", 0.5}, {"set", {{"ref", "Manager"}, {"component", "Manager"}, {"field", "timer"}, {"value", 1e6}}}},
      {{"at", 0.6}, {"place", {{"ref", "PlayerPrefab"}, {"position", {0, 1.5, -6}}}}},
  });
  for (int k = 1; k <= 9; ++k) script.push_back({{"at", 30.0 * k}, {"dump", "minute " + std::to_string(k * 30)}});
  const auto scriptFile = temp.Write("five_minutes.json", script.dump());
  // Ten frames a second keeps the five minutes cheap; every wait still runs in game time.
  const RunDumps run = RunCourse(temp, course.string(), scriptFile.string(), 300.0, {"--frame-dt", "0.1"});
  ASSERT_GE(run.dumps.size(), 10u);
  int lastDeaths = 0;
  for (const json& d : run.dumps) {
    if (d["label"] == "exit" || d["scene"] != 3) continue;
    SCOPED_TRACE(d["label"].get<std::string>());
    EXPECT_LE(RunDumps::Live(d, "Bullet"), 3);
    EXPECT_LE(RunDumps::Live(d, "Churro"), 4);
    EXPECT_GE(RunDumps::Live(d, "Bullet") + RunDumps::Live(d, "Churro"), 1);
    lastDeaths = RunDumps::Deaths(d);
  }
  EXPECT_GE(lastDeaths, 3);
  // Nothing else piles up either: the same scenery at the end as after the first minute.
  EXPECT_EQ(RunDumps::Scenery(run.At("exit")), RunDumps::Scenery(run.At("minute 60")));
}

}  // namespace
