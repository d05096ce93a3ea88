#pragma once
// Names that data files give for assets (textures, materials, clips) are looked up under the
// assets folder only: an absolute path or one that climbs out with ".." is refused.
#include <filesystem>
#include <string>

namespace platform {

inline bool IsAssetName(const std::string& name) {
  return !name.empty() && !std::filesystem::path(name).is_absolute() && name.find("..") == std::string::npos;
}

}  // namespace platform
