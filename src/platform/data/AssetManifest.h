#pragma once
// The list of a shipped assets folder, written by the build beside the files it lists
// (manifest.json): the scenes of the build, and every scene, prefab and course that --check
// loads. A phone cannot list the folders inside its package; the list stands in for that, and
// the game never lists a folder that carries one.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AssetManifest {
  static constexpr const char* kFileName = "manifest.json";
  // Names inside the folder ("scenes/0_Start.json"), sorted.
  std::vector<std::string> scenes;
  std::vector<std::string> data;

  // The folder's manifest; none when it has no manifest.json. Throws DataError naming the file
  // when it is there but malformed.
  static std::optional<AssetManifest> Read(const std::filesystem::path& assetsDir);
  // The file of build index `index`, as the manifest lists it; empty when it lists none. Throws
  // DataError when it lists one that is not in the folder (a stale manifest).
  std::filesystem::path Scene(const std::filesystem::path& assetsDir, int index) const;
};

}  // namespace platform
