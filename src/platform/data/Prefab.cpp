/*
 * Turns a prefab name into a shared, read-only object tree. Load finds the file, then serves the
 * cached tree while the file's write time is unchanged, or else reads, validates and stores it
 * again. The cache is one process-wide map and callers share ownership, so a prefab in use
 * outlives its replacement or a ClearCache.
 */
#include "platform/data/Prefab.h"

#include <map>

#include "platform/data/AssetName.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "platform/data/ValueCodec.h"

namespace platform {
namespace {

struct CacheEntry {
  std::filesystem::file_time_type stamp;
  std::shared_ptr<const Prefab> prefab;
};

std::map<std::string, CacheEntry>& Cache() {
  static std::map<std::string, CacheEntry> cache;
  return cache;
}

// A file the caller names by its own path is taken as it is; a name from data stays inside the
// assets folder, or inside the folder of the file naming it.
std::filesystem::path Locate(const std::string& name, const std::filesystem::path& assetsDir,
                             const std::filesystem::path& relativeTo) {
  std::error_code ec;
  const std::filesystem::path asWritten(name);
  if (asWritten.is_absolute()) return asWritten;
  // AssetPath throws for a name that leads out of the assets folder, so such a name never gets as
  // far as the second lookup.
  if (const auto inAssets = AssetPath(assetsDir, name); std::filesystem::is_regular_file(inAssets, ec)) return inAssets;
  if (!relativeTo.empty()) {
    const auto besides = AssetPath(relativeTo.parent_path(), name, "the folder of " + relativeTo.filename().string());
    if (std::filesystem::is_regular_file(besides, ec)) return besides;
  }
  return {};
}

}  // namespace

std::string PrefabName(const Prefab& prefab) { return prefab.name; }

std::shared_ptr<const Prefab> Prefab::Load(const std::string& name, const std::filesystem::path& assetsDir,
                                           const std::filesystem::path& relativeTo) {
  const std::filesystem::path file = Locate(name, assetsDir, relativeTo);
  if (file.empty()) throw DataError(std::vector<DataIssue>{{name, "", "", "prefab file not found"}});
  std::error_code ec;
  // Different spellings of one file's path share a cache entry.
  const std::string key = std::filesystem::weakly_canonical(file, ec).string();
  // Taken before the file is read: a write that lands during the read leaves an older stamp in the
  // cache, so the next Load reads again.
  const auto stamp = std::filesystem::last_write_time(file, ec);
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end() && it->second.stamp == stamp) return it->second.prefab;

  nlohmann::json doc = ReadJsonFile(file);
  if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
    throw DataError(std::vector<DataIssue>{{file.string(), "", "", "a prefab file is {\"object\": {...}}"}});
  }
  for (const auto& [k, v] : doc.items()) {
    if (k != "object") throw DataError(std::vector<DataIssue>{{file.string(), "", "", "unknown key '" + k + "'"}});
  }
  auto prefab = std::make_shared<Prefab>();
  prefab->name = name;
  prefab->file = file;
  prefab->object = std::move(doc["object"]);
  const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
  // When the file's size cannot be had, the length of the object's compact dump stands in for it.
  prefab->size = ec ? prefab->object.dump().size() : bytes;
  cache[key] = {stamp, prefab};
  return prefab;
}

std::shared_ptr<const Prefab> Prefab::FromJson(const std::string& name, nlohmann::json object) {
  auto prefab = std::make_shared<Prefab>();
  prefab->name = name;
  // Measured before the move below, which leaves object null.
  prefab->size = object.dump().size();
  prefab->object = std::move(object);
  return prefab;
}

void Prefab::ClearCache() { Cache().clear(); }

}  // namespace platform
