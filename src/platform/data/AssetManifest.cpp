/*
 * Turns a folder's manifest into checked name lists, and a build index into a scene path. Read
 * checks the form of the names; whether a listed file exists is tested in Scene, for the matching
 * entry. An absent manifest or unlisted index gives an empty result, not an error.
 */
#include "platform/data/AssetManifest.h"

#include "platform/data/AssetName.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const nlohmann::json& doc, const char* key, const fs::path& file) {
  const auto fail = [&file, key](const std::string& why) {
    throw DataError(std::vector<DataIssue>{{file.string(), "", key, why}});
  };
  // The contains test must come first, since operator[] on a const json object is undefined for a
  // missing key.
  if (!doc.contains(key) || !doc[key].is_array()) fail("must be an array of file names");
  std::vector<std::string> names;
  for (const auto& n : doc[key]) {
    if (!n.is_string() || !IsAssetName(n.get<std::string>())) fail("holds " + n.dump() + ", not a file name inside the folder");
    names.push_back(n.get<std::string>());
  }
  return names;
}

}  // namespace

std::optional<AssetManifest> AssetManifest::Read(const fs::path& assetsDir) {
  const fs::path file = assetsDir / kFileName;
  std::error_code ec;
  // The link itself is tested, so a dangling one goes on to ReadJsonFile instead of counting as no
  // manifest.
  if (!fs::exists(fs::symlink_status(file, ec))) return std::nullopt;
  const nlohmann::json doc = ReadJsonFile(file);
  if (!doc.is_object()) throw DataError(std::vector<DataIssue>{{file.string(), "", "", "must be a JSON object"}});
  return AssetManifest{Names(doc, "scenes", file), Names(doc, "data", file)};
}

fs::path AssetManifest::Scene(const fs::path& assetsDir, int index) const {
  // The underscore ends the number: index 1 gives "scenes/1_", which does not match
  // "scenes/10_End.json".
  const std::string prefix = "scenes/" + std::to_string(index) + "_";
  for (const std::string& name : scenes) {
    if (name.rfind(prefix, 0) != 0) continue;
    const fs::path file = AssetPath(assetsDir, name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
      throw DataError(std::vector<DataIssue>{{(assetsDir / kFileName).string(), "", "scenes",
                                              "lists " + name + ", which is not in the folder: the manifest is stale "
                                              "(rebuild, or reinstall the game)"}});
    }
    return file;
  }
  return {};
}

}  // namespace platform
