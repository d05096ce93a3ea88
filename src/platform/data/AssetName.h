#pragma once
// Names that data files and scripts give for assets (prefabs and courses, materials, textures and
// sprites, models, clips, sounds, fonts, routes, settings, the scenes of the build) are files inside the
// data folder in use: an absolute path or one that climbs out with ".." is refused, and so is a
// name that a link inside the folder leads out of. Each becomes a path through AssetPath, and
// only through it.
#include <filesystem>
#include <string>

namespace platform {

inline bool IsAssetName(const std::string& name) {
  return !name.empty() && !std::filesystem::path(name).is_absolute() && name.find("..") == std::string::npos;
}

// `folder / name` once it is sure to lead to a file inside `folder`, every link on the way
// followed. Throws DataError naming `name` (and never the file it would have reached) when it
// leads anywhere else; `what` names the folder in that message. The file need not exist.
std::filesystem::path AssetPath(const std::filesystem::path& folder, const std::string& name,
                                const std::string& what = "the assets folder");

// Whether `file` lies inside `folder` once every link on the way to each is followed.
bool InsideFolder(const std::filesystem::path& folder, const std::filesystem::path& file);

}  // namespace platform
