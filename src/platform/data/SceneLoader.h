#pragma once
// Builds object trees from scene and prefab files. Nothing is brought to life here: the engine
// adopts the result only when the whole file built without a single error.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Arg.h"
#include "platform/data/DataError.h"

namespace platform {

class Prefab;

// What one load may build: the objects of the file and of every prefab copied into it, however
// deep, and the text of those copies. A handful of small prefabs that each copy the next twice
// would otherwise build millions of objects; past either limit the load stops at once. Each
// later copy of a prefab (a spawner's, a course the run builds) is a load of its own.
inline constexpr std::size_t kMaxLoadObjects = 100000;
inline constexpr std::uintmax_t kMaxLoadPrefabBytes = 32u << 20;

struct BuiltObjects {
  std::vector<std::shared_ptr<GameObject>> all;  // creation order, parents before children
  std::vector<GameObject*> roots;
};

struct LoadedScene {
  SceneSettings settings;
  BuiltObjects objects;
};

// Throws DataError with every problem found.
LoadedScene LoadSceneData(const std::filesystem::path& file, const std::filesystem::path& assetsDir);
// The same for a scene already read; `file` names it in messages (prefabs are also looked up
// beside it) and need not exist.
LoadedScene LoadSceneJson(const nlohmann::json& doc, const std::filesystem::path& file,
                          const std::filesystem::path& assetsDir);
BuiltObjects BuildPrefab(const Prefab& prefab, const std::filesystem::path& assetsDir);
// Every problem of one scene, prefab or course file, and the warnings of the audits of its folder;
// empty when it is clean.
std::vector<DataIssue> CheckDataFile(const std::filesystem::path& file, const std::filesystem::path& assetsDir);
// Every scene, prefab and course under `dir`; the files looked at are counted in `checked`.
std::vector<DataIssue> CheckDataDir(const std::filesystem::path& dir, int* checked = nullptr);
// Other files that live beside them (an author run next to its course), by the end of their
// name ("route.json"): `check` gives the problems of one such file.
using DataFileCheck =
    std::function<std::vector<DataIssue>(const std::filesystem::path& file, const std::filesystem::path& assetsDir)>;
void AddDataFileCheck(const std::string& nameEnding, DataFileCheck check);
// A second look at a file that built cleanly, for data that loads but is likely a mistake (a
// course with a way off it). It runs on the files under one folder of the data folder
// ("courses"), and what it finds is reported as warnings.
using DataAudit = std::function<std::vector<DataIssue>(const std::filesystem::path& file, const BuiltObjects& built)>;
void AddDataAudit(const std::string& folder, DataAudit audit);

// Writes every registered field of a component, for dumps.
nlohmann::json DescribeComponent(const Component& c);
// A field whose name the component object itself uses ("type", "enabled") is written in data
// qualified by its component type ("Collectable.type"); any field may be written so.
std::string FieldKey(const std::string& type, const std::string& field);
// The field a key of a component object names: "Collectable.type" and "type" both name "type".
std::string FieldKeyName(const std::string& type, const std::string& key);
// Reads one field of a live component from JSON; references resolve against the live scene.
// Returns "" on success, else the error text.
std::string SetFieldLive(Engine& engine, Component& c, const std::string& field, const nlohmann::json& value);
// Reads an operation argument from JSON for a live call.
std::string ReadArgLive(Engine& engine, const nlohmann::json& value, Arg& out);

}  // namespace platform
