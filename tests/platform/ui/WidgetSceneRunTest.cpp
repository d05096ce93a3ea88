// The widget fixture scene run by the headless runner with a script: taps, a drag, the stick
// command and a controller go through the same paths as in a window.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

const json* Component(const json& dump, const std::string& path, const std::string& type) {
  for (const json& o : dump["objects"]) {
    if (o["path"] != path) continue;
    for (const json& c : o["components"]) {
      if (c["type"] == type) return &c;
    }
  }
  return nullptr;
}

bool Active(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"]) {
    if (o["path"] == path) return o["active"].get<bool>();
  }
  return false;
}

TEST(WidgetSceneRun, ScriptedInputWorksTheWidgets) {
  testsupport::TempDir temp;
  // An assets folder without a scene 0, so the fixture scene is the first and only one.
  platform::RunnerOptions options = platform::ParseCommandLine(
      {"--headless", "--assets", temp.path().string(), "--scene-file", TC_TEST_DIR "/window_widgets.json", "--script", TC_TEST_DIR "/window_script.json",
       "--dump", (temp.path() / "dump.jsonl").string(), "--seconds", "2", "--data-dir", temp.path().string()});
  {
    platform::RunSession session(options);
    ASSERT_EQ(platform::RunHeadless(session), 0);
  }
  std::ifstream in(temp.path() / "dump.jsonl");
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 4u);

  const json& taps = lines[0];
  EXPECT_FLOAT_EQ((*Component(taps, "Canvas/Volume", "Slider"))["value"].get<float>(), 1.0f);
  EXPECT_FLOAT_EQ((*Component(taps, "Canvas/Mirror", "Slider"))["value"].get<float>(), 1.0f);
  EXPECT_FALSE((*Component(taps, "Canvas/Lamp switch", "Toggle"))["isOn"].get<bool>());
  EXPECT_FALSE(Active(taps, "Canvas/Lamp"));

  const json& reset = lines[1];
  EXPECT_FLOAT_EQ((*Component(reset, "Canvas/Volume", "Slider"))["value"].get<float>(), 0.5f);
  EXPECT_FLOAT_EQ((*Component(reset, "Canvas/Mirror", "Slider"))["value"].get<float>(), 0.5f);
  EXPECT_TRUE(Active(reset, "Canvas/Lamp"));
  // Half a radius (150 units) to the right.
  EXPECT_NEAR((*Component(reset, "Canvas/Stick/Background/Handle", "UIRect"))["anchoredPosition"][0].get<float>(), 75.0f,
              1e-3f);

  const json& pad = lines[2];
  EXPECT_NEAR((*Component(pad, "Canvas/Stick/Background/Handle", "UIRect"))["anchoredPosition"][1].get<float>(), -150.0f,
              1e-3f);
}

}  // namespace
