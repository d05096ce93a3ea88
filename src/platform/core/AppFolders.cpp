#include "platform/core/AppFolders.h"

#include <optional>

#include <SDL2/SDL.h>

#include "platform/data/AssetManifest.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path>& DefaultOverride() {
  static std::optional<fs::path> dir;
  return dir;
}

// The folder of the running program, as SDL finds it (/proc/self/exe on Linux).
fs::path BaseDir() {
  char* base = SDL_GetBasePath();
  if (!base) return fs::current_path();
  fs::path dir(base);
  SDL_free(base);
  return dir;
}

}  // namespace

std::vector<fs::path> AssetsDirCandidates() {
  const fs::path base = BaseDir();
  return {(base / "assets").lexically_normal(), (base / ".." / "share" / "tideclimb" / "assets").lexically_normal()};
}

// A shipped folder carries the list of its files that the build wrote: without it the folder is
// incomplete (a copy cut short, an install of part of it), never guessed at by listing it.
fs::path FindAssetsDir() {
  for (const fs::path& dir : AssetsDirCandidates()) {
    std::error_code ec;
    if (fs::is_regular_file(dir / AssetManifest::kFileName, ec)) return dir;
  }
  return {};
}

fs::path DefaultAssetsDir() {
  if (DefaultOverride()) return *DefaultOverride();
  static const fs::path found = FindAssetsDir();
  return found;
}

void SetDefaultAssetsDir(fs::path dir) { DefaultOverride() = std::move(dir); }

}  // namespace platform
