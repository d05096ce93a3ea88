#include "run/LevelCourses.h"

#include <filesystem>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "run/SceneNames.h"

namespace game {

namespace {

// The array under `key` of a JSON object, or an empty one for anything else.
const nlohmann::json& ArrayIn(const nlohmann::json& j, const char* key) {
  static const nlohmann::json kNone = nlohmann::json::array();
  if (!j.is_object() || !j.contains(key) || !j[key].is_array()) return kNone;
  return j[key];
}

bool Names(const nlohmann::json& j, const char* key, const char* value) {
  return j.is_object() && j.contains(key) && j[key] == value;
}

// The object at a path of names from the scene's roots ("Levels/Level01"), or null.
const nlohmann::json* ObjectAt(const nlohmann::json& scene, const std::string& path) {
  const nlohmann::json* level = &ArrayIn(scene, "objects");
  const nlohmann::json* found = nullptr;
  std::stringstream parts(path);
  for (std::string name; std::getline(parts, name, '/');) {
    found = nullptr;
    for (const auto& o : *level) {
      if (Names(o, "name", name.c_str())) found = &o;
    }
    if (!found) return nullptr;
    level = &ArrayIn(*found, "children");
  }
  return found;
}

std::string StringIn(const nlohmann::json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// A node's title: set on its prefab copy, or on its own LevelInfo (either way of naming the field).
std::string NodeTitle(const nlohmann::json& node) {
  if (node.contains("set")) {
    if (std::string title = StringIn(node["set"], "LevelInfo.titleName"); !title.empty()) return title;
  }
  for (const auto& component : ArrayIn(node, "components")) {
    if (!Names(component, "type", "LevelInfo")) continue;
    if (std::string title = StringIn(component, "titleName"); !title.empty()) return title;
    return StringIn(component, "LevelInfo.titleName");
  }
  return "";
}

}  // namespace

// A file laid out otherwise lists no courses here; loading it reports what is wrong with it.
std::vector<bool> LevelCourses::Listed(const platform::Engine& engine) {
  const std::filesystem::path file = engine.ScenePath(names::kLevelScene);
  if (file.empty()) return {};
  const nlohmann::json scene = platform::ReadJsonFile(file);
  std::vector<bool> listed;
  for (const auto& object : ArrayIn(scene, "objects")) {
    if (!Names(object, "name", names::kManager)) continue;
    for (const auto& component : ArrayIn(object, "components")) {
      if (!Names(component, "type", "Manager")) continue;
      for (const auto& entry : ArrayIn(component, "levelList")) listed.push_back(!entry.is_null());
    }
  }
  return listed;
}

// The nodes are the world map manager's `levelInf` list, in slot order.
std::vector<std::string> LevelCourses::Titles(const std::filesystem::path& worldMapScene) {
  std::error_code ec;
  if (worldMapScene.empty() || !std::filesystem::is_regular_file(worldMapScene, ec)) return {};
  nlohmann::json scene;
  try {
    scene = platform::ReadJsonFile(worldMapScene);
  } catch (const platform::DataError&) {
    // The map's own load reports what is wrong with it.
    return {};
  }
  std::vector<std::string> titles;
  for (const auto& object : ArrayIn(scene, "objects")) {
    for (const auto& component : ArrayIn(object, "components")) {
      if (!Names(component, "type", "WorldMapManager")) continue;
      for (const auto& ref : ArrayIn(component, "levelInf")) {
        const nlohmann::json* node = ObjectAt(scene, StringIn(ref, "ref"));
        titles.push_back(node ? NodeTitle(*node) : "");
      }
    }
  }
  return titles;
}

}  // namespace game
