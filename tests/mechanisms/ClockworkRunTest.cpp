// The course built from every moving piece, played through the game's own command line headless
// by its author's script: ferry, lift, turntable, slider, past the hammer and the gate, up on the
// wheel, over the turning cross and up by the shuttle to the finish, with no death. The same
// script still makes it a few frames late and at half the frame rate.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

const std::string kScript = std::string(TC_TEST_DIR) + "/scripts/clockwork.json";

std::vector<json> Play(const testsupport::TempDir& temp, const std::string& script, const std::string& frameDt) {
  const auto dumpFile = temp.path() / "clockwork.jsonl";
  std::vector<std::string> args = {"--headless", "--level",  "0",      "--course", "courses/Clockwork.json",
                                   "--script",   script,     "--dump", dumpFile.string(), "--seconds",
                                   "40",         "--data-dir", (temp.path() / "data").string(), "--frame-dt", frameDt};
  platform::RunSession session(platform::ParseCommandLine(args));
  EXPECT_EQ(platform::RunHeadless(session), 0);
  std::vector<json> lines;
  std::ifstream in(dumpFile);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  return lines;
}

const json& Line(const std::vector<json>& dump, const std::string& label) {
  for (const json& l : dump) {
    if (l["label"] == label) return l;
  }
  throw std::runtime_error("no dump " + label);
}

// Where the character is in the scene tree: under the piece that carries it, or at the top.
std::string PlayerPath(const json& line) {
  for (const json& o : line["objects"]) {
    const std::string path = o["path"];
    if (path == "PlayerPrefab" || path.ends_with("/PlayerPrefab")) return path;
  }
  throw std::runtime_error("no character");
}

const json& Component(const json& line, const std::string& path, const std::string& type) {
  for (const json& o : line["objects"]) {
    if (o["path"] != path) continue;
    for (const json& c : o["components"]) {
      if (c["type"] == type) return c;
    }
  }
  throw std::runtime_error("no " + type + " on " + path);
}

void ExpectCleanFinish(const std::vector<json>& dump) {
  const json& end = Line(dump, "exit");
  EXPECT_TRUE(Component(end, "Manager", "Manager")["runFinished"].get<bool>());
  EXPECT_EQ(Component(end, PlayerPath(end), "PlayerMov")["numDeaths"], 0);
  EXPECT_EQ(Component(end, "DataManager", "SaveData")["levelsData"][0], 2);
  for (const json& l : dump) {
    for (const json& entry : l["log"]) EXPECT_NE(entry["level"], "error") << entry["text"];
  }
}

TEST(ClockworkRunTest, TheAuthorScriptRidesEveryPieceToTheFinishWithoutADeath) {
  testsupport::TempDir temp;
  const std::vector<json> dump = Play(temp, kScript, "0.0166666667");
  ExpectCleanFinish(dump);
  const struct {
    const char* label;
    const char* path;
  } rides[] = {
      {"ferry", "Clockwork/Ferry/PlayerPrefab"},
      {"lift", "PlayerPrefab"},  // the waypoint platform takes its riders along without parenting
      {"turntable", "Clockwork/Turntable/PlayerPrefab"},
      {"slider", "Clockwork/Slider/PlayerPrefab"},
      {"wheel", "Clockwork/Wheel/Hub/Seat3/PlayerPrefab"},
      {"cross", "Clockwork/Cross/PlayerPrefab"},
      {"shuttle", "Clockwork/Shuttle/PlayerPrefab"},
  };
  for (const auto& r : rides) EXPECT_EQ(PlayerPath(Line(dump, r.label)), r.path) << r.label;
  // Up on the lift: well above the ground it started from.
  for (const json& o : Line(dump, "lift")["objects"]) {
    if (o["path"] == "PlayerPrefab") {
      EXPECT_GT(o["position"][1].get<double>(), 4.0);
    }
  }
  // Never knocked by the hammer or the gate on the way.
  for (const char* label : {"past the hammer", "past the gate"}) {
    const json& push = Component(Line(dump, label), "PlayerPrefab", "PlayerMov")["externalForce"];
    EXPECT_EQ(push, json::array({0, 0, 0})) << label;
  }
}

TEST(ClockworkRunTest, TheScriptStillFinishesLateByAFewFramesAndAtHalfTheFrameRate) {
  testsupport::TempDir temp;
  json late = json::parse(std::ifstream(kScript));
  for (json& command : late) command["at"] = command["at"].get<double>() + 0.1;
  const auto lateScript = temp.Write("late.json", late.dump());
  SCOPED_TRACE("late");
  ExpectCleanFinish(Play(temp, lateScript.string(), "0.0166666667"));
  SCOPED_TRACE("30 frames a second");
  ExpectCleanFinish(Play(temp, kScript, "0.0333333333"));
}

}  // namespace
