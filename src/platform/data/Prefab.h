#pragma once
// A prefab: the object tree of a file `{"object": {...}}`, parsed once and built per copy.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

class Prefab {
 public:
  std::string name;             // as written in data, e.g. "prefabs/Coin.json"
  std::filesystem::path file;   // where it was read from
  nlohmann::json object;
  // The length of its text: what one more copy of it adds to a load.
  std::uintmax_t size = 0;

  // Loads (and caches) the prefab `name`, looked up under the assets folder, then next to the
  // file that names it. Throws DataError for a missing file, bad JSON or bad content.
  static std::shared_ptr<const Prefab> Load(const std::string& name, const std::filesystem::path& assetsDir,
                                            const std::filesystem::path& relativeTo = {});
  // A prefab from a JSON text, for tests and generated content.
  static std::shared_ptr<const Prefab> FromJson(const std::string& name, nlohmann::json object);
  static void ClearCache();
};

}  // namespace platform
