// The whole way round from a plain start, by script as a player would go: the main menu's Play,
// a tap on the first node of the world map and on its panel's Play, the tutorial played to the
// finish by its author run, the completed panel's map button, and back on the map with the next
// node open.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/data/JsonFile.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "save/StoredArrays.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

constexpr double kDt = 1.0 / 60.0;
constexpr double kPressPlay = 1.8;
constexpr double kTapNode = 4.0;
constexpr double kTapStart = 4.6;

std::vector<std::string> Args(const testsupport::TempDir& temp, std::vector<std::string> more) {
  more.insert(more.end(), {"--headless", "--data-dir", (temp.path() / "data").string()});
  return more;
}

platform::GameObject& Object(platform::Engine& e, const std::string& path) {
  platform::GameObject* o = e.FindByPath(path);
  if (!o) throw std::runtime_error("no object " + path);
  return *o;
}

glm::vec2 OnScreen(platform::Engine& e, const glm::vec3& world) {
  return glm::vec2(platform::Camera::main(e)->WorldToScreenPoint(world));
}

// The middle of an element of a screen or a world canvas, in screen pixels.
glm::vec2 Middle(platform::Engine& e, const std::string& path) {
  const auto& r = Object(e, path).RequireComponent<platform::UIRect>();
  const platform::Canvas* canvas = r.canvas();
  if (canvas->renderMode == platform::Canvas::RenderMode::Screen) return r.ScreenRect().center();
  const glm::vec2 local = r.CanvasRect(platform::Canvas::ScreenSize(e)).center();
  return OnScreen(e, glm::vec3(canvas->transform().localToWorldMatrix() * glm::vec4(local, 0, 1)));
}

json Tap(double at, glm::vec2 p) { return {{"at", at}, {"tap", {p.x, p.y}}}; }

// Where the player taps, and when the level scene comes up: found by going the same way once
// with the same timings, so the script below stays right if the layout or a transition changes.
struct Route {
  glm::vec2 play, node, start, next;
  double levelUp = 0.0;
};

Route FindRoute(const testsupport::TempDir& temp) {
  platform::RunSession session(platform::ParseCommandLine(Args(temp, {})));
  platform::Engine& e = session.engine();
  auto& input = e.System<platform::InputSystem>();
  Route route;
  auto runUntil = [&](double t) {
    while (e.time().realtimeSinceStartup + 1e-9 < t) session.Step(kDt);
  };
  runUntil(kPressPlay);
  route.play = Middle(e, "Canvas/Main/Buttons/Play");
  input.SimulateTap(route.play);
  runUntil(kTapNode);
  route.node = OnScreen(e, Object(e, "Levels/Level01").transform().position());
  input.SimulateTap(route.node);
  runUntil(kTapStart);
  route.start = Middle(e, "InfoPanel/Canvas/Panel/Start");
  input.SimulateTap(route.start);
  while (e.sceneBuildIndex() != 3 && e.time().realtimeSinceStartup < kTapStart + 3) session.Step(kDt);
  route.levelUp = e.time().realtimeSinceStartup;
  route.next = Middle(e, "Canvas/CompletedPanel/MapButton");
  return route;
}

const json* Component(const json& line, const std::string& path, const std::string& type) {
  for (const json& o : line["objects"]) {
    if (o["path"] != path) continue;
    for (const json& c : o["components"]) {
      if (c["type"] == type) return &c;
    }
  }
  return nullptr;
}
const json* ObjectIn(const json& line, const std::string& path) {
  for (const json& o : line["objects"]) {
    if (o["path"] == path) return &o;
  }
  return nullptr;
}

TEST(LoopTest, FromAPlainStartThroughTheFirstLevelAndBackToTheMapWithTheNextLevelOpen) {
  testsupport::TempDir probe;
  const Route route = FindRoute(probe);
  ASSERT_EQ(route.levelUp > kTapStart, true) << "the panel's Play did not start the level";

  // The player's script: the menu and the map, then the tutorial's author run from the moment
  // its level scene is up (it finishes within 16 seconds), then the completed panel's map button.
  const double shift = route.levelUp;
  json script = json::array({Tap(kPressPlay, route.play), {{"at", 3.5}, {"dump", "map"}}, Tap(kTapNode, route.node),
                             Tap(kTapStart, route.start)});
  script.push_back({{"at", shift + 0.2}, {"route", "courses/Tutorial.route.json"}});
  script.push_back({{"at", 17.0 + shift}, {"dump", "finish"}});
  script.push_back(Tap(17.5 + shift, route.next));
  script.push_back({{"at", 20.0 + shift}, {"dump", "back on the map"}});

  testsupport::TempDir temp;
  const auto scriptFile = temp.Write("loop.json", script.dump(1));
  const auto dumpFile = temp.path() / "loop.jsonl";
  {
    platform::RunSession session(platform::ParseCommandLine(
        Args(temp, {"--script", scriptFile.string(), "--dump", dumpFile.string(), "--seconds", std::to_string(20.5 + shift)})));
    ASSERT_EQ(platform::RunHeadless(session), 0);
  }
  std::vector<json> lines;
  std::ifstream in(dumpFile);
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  auto at = [&](const std::string& label) -> const json& {
    for (const json& l : lines) {
      if (l["label"] == label) return l;
    }
    throw std::runtime_error("no dump " + label);
  };

  EXPECT_EQ(at("map")["scene"], 2);
  const json& finish = at("finish");
  EXPECT_EQ(finish["scene"], 3);
  ASSERT_NE(Component(finish, "Manager", "Manager"), nullptr);
  EXPECT_TRUE((*Component(finish, "Manager", "Manager"))["runFinished"].get<bool>());
  EXPECT_EQ((*Component(finish, "PlayerPrefab", "PlayerMov"))["numDeaths"], 0);

  const json& map = at("back on the map");
  ASSERT_EQ(map["scene"], 2);
  const json& manager = *Component(map, "Camera", "WorldMapManager");
  EXPECT_EQ(manager["nextLevelToPlay"], 1);
  EXPECT_EQ((*Component(map, "Levels/Level01", "LevelInfo"))["state"], 2);
  EXPECT_EQ((*Component(map, "Levels/Level02", "LevelInfo"))["state"], 1);
  ASSERT_NE(ObjectIn(map, "Selector"), nullptr);
  EXPECT_EQ((*ObjectIn(map, "Selector"))["position"], (*ObjectIn(map, "Levels/Level02"))["position"]);
  EXPECT_EQ((*Component(map, "DataManager", "SaveData"))["currentLevel"], 1);

  // Saved on the way: the store holds slot 0 completed and slot 1 open.
  const json& store = at("exit")["store"];
  ASSERT_TRUE(store.contains("LevelsData"));
  const auto levels = game::StoredArrays::DecodeIntArray(store["LevelsData"].get<std::string>(), "LevelsData");
  ASSERT_TRUE(levels.has_value());
  EXPECT_EQ((*levels)[0], 2);
  EXPECT_EQ((*levels)[1], 1);
  EXPECT_EQ((*levels)[2], 0);
  for (const json& l : lines) {
    for (const json& entry : l["log"]) EXPECT_NE(entry["level"], "error") << l["label"] << ": " << entry["text"];
  }
}

}  // namespace
