/*
 * Loads JSON objects from the settings folder on first request and keeps them for the life of the
 * process, so callers share one parsed copy per path.
 */
#include "platform/data/Settings.h"

#include <map>
#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "platform/data/AssetName.h"

namespace platform {

namespace fs = std::filesystem;

const nlohmann::json& Settings::Get(const std::string& name) {
  const Engine* engine = Engine::TryCurrent();
  return Get(engine ? engine->config().assetsDir : DefaultAssetsDir(), name);
}

const nlohmann::json& Settings::Get(const fs::path& assetsDir, const std::string& name) {
  // Entries are never erased and std::map does not move its nodes, so returned references stay
  // valid as the cache grows.
  static std::mutex mutex;
  static std::map<std::string, nlohmann::json> cache;
  // Normalised so that "./assets" and "assets" share one entry.
  const std::string key = (assetsDir / "settings" / (name + ".json")).lexically_normal().string();
  std::lock_guard lock(mutex);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const fs::path file = AssetPath(assetsDir, "settings/" + name + ".json");
  nlohmann::json value = nlohmann::json::object();
  std::error_code ec;
  // A missing file is cached as an empty object, so creating it later has no effect. A throw here
  // caches nothing, and the next call reads again.
  if (fs::exists(file, ec)) {
    value = ReadJsonFile(file);
    if (!value.is_object()) throw DataError(file.string() + ": a settings file holds one JSON object");
  }
  return cache.emplace(key, std::move(value)).first->second;
}

std::string Settings::String(const std::string& name, const std::string& key, const std::string& fallback) {
  const nlohmann::json& file = Get(name);
  const auto it = file.find(key);
  if (it == file.end() || !it->is_string()) {
    Log::Warning("Setting '" + key + "' is missing from settings/" + name + ".json");
    return fallback;
  }
  return it->get<std::string>();
}

}  // namespace platform
