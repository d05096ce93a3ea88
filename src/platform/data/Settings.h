#pragma once
// Settings data files: `assets/settings/<name>.json`, one JSON object each, read once per assets
// folder. Values that are settings rather than code (service identifiers, tuning of engine
// services) live there.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class Settings {
 public:
  // The whole file; an empty object when there is none. Throws DataError for a file that is
  // not a JSON object.
  static const nlohmann::json& Get(const std::string& name);
  static const nlohmann::json& Get(const std::filesystem::path& assetsDir, const std::string& name);
  // One text value of the file, or `fallback` (with a logged warning) when it is missing or not text.
  static std::string String(const std::string& name, const std::string& key, const std::string& fallback = "");
};

}  // namespace platform
