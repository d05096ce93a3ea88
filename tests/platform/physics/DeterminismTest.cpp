// The same scene and script, run twice, give the same dump bit for bit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"

namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The two calls share the assets folder and the script text, but the name gives each its own data
// folder and dump file. The second run therefore starts from an empty data folder, and both dumps
// can be compared afterwards.
std::string RunOnce(const testsupport::TempDir& temp, const std::string& name) {
  platform::RunnerOptions o;
  o.headless = true;
  o.assetsDir = temp.path();
  o.dataDir = temp.path() / ("data-" + name);
  o.sceneFile = std::filesystem::path(TC_TEST_DIR) / "scenes" / "pile.json";
  o.script = temp.Write("script.json", R"([
    {"at": 2.0, "place": {"ref": "Body3", "position": [0, 8, 0]}},
    {"at": 0.7, "set": {"ref": "Body7", "component": "Rigidbody", "field": "velocity", "value": [4, 6, -2]}},
    {"at": 2.2, "dump": "mid"}])");
  o.dump = temp.path() / (name + ".jsonl");
  o.seconds = 3.0;
  platform::RunSession session(o);
  EXPECT_EQ(platform::RunHeadless(session), 0);
  return Read(o.dump);
}

TEST(Determinism, TheSameSceneAndScriptGiveIdenticalDumps) {
  platform::Log::SetEcho(false);
  testsupport::TempDir temp;
  const std::string first = RunOnce(temp, "first");
  const std::string second = RunOnce(temp, "second");
  // Read returns an empty string for a file that cannot be opened, and two empty strings are
  // equal. Finding a body's name first keeps the comparison below from passing on nothing.
  ASSERT_NE(first.find("\"Body7\""), std::string::npos);
  EXPECT_EQ(first, second);
  // The settled body placed at y = 8 fell from there for about 0.2 s: place moved the body.
  const auto mid = nlohmann::json::parse(first.substr(0, first.find('\n')));
  ASSERT_EQ(mid["label"], "mid");
  for (const auto& o : mid["objects"]) {
    if (o["path"] != "Body3") continue;
    // The fall is 0.5 * 9.81 * 0.04, about 0.196, so y should be near 7.80. The tolerance of 0.1
    // is smaller than the fall, so a body still hanging at 8 fails.
    EXPECT_NEAR(o["position"][1].get<double>(), 8.0 - 0.5 * 9.81 * 0.2 * 0.2, 0.1);
  }
}

}  // namespace
