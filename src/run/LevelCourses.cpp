#include "run/LevelCourses.h"

#include <filesystem>

#include "platform/core/Engine.h"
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

}  // namespace game
