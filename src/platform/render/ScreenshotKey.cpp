/*
 * Picks a folder for screenshots and a free file name in it. Folder tries the environment, then
 * the user-dirs.dirs file, then the data folder, and takes the first usable answer. Both functions
 * only work out paths: neither creates a folder or file.
 */
#include "platform/render/ScreenshotKey.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The folder a user-dirs.dirs line names: XDG_PICTURES_DIR="$HOME/Pictures" or an absolute
// path in quotes. Nothing for a line that names none, and for the home folder itself, which is
// how the file marks a folder the user switched off.
std::optional<fs::path> PicturesFromUserDirs(const fs::path& file, const fs::path& home) {
  std::ifstream in(file);
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    // The length test keeps the key's own opening quote from passing as the closing one.
    if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
    std::string value;
    for (std::size_t i = key.size(); i + 1 < line.size(); ++i) {
      // A backslash is dropped and the character after it kept, so \" gives a plain quote.
      if (line[i] == '\\' && i + 2 < line.size()) ++i;
      value += line[i];
    }
    fs::path dir;
    if (value.rfind("$HOME", 0) == 0 && !home.empty()) {
      // "$HOME/Pictures" leaves "/Pictures"; relative_path drops its slash, as appending an
      // absolute path would replace home.
      dir = home / fs::path(value.substr(5)).relative_path();
    } else if (fs::path(value).is_absolute()) {
      dir = value;
    } else {
      continue;
    }
    // Appending "." before normalising makes "/home/u" and "/home/u/" compare equal.
    if ((dir / ".").lexically_normal() == (home / ".").lexically_normal()) return std::nullopt;
    return dir;
  }
  return std::nullopt;
}

}  // namespace

fs::path ScreenshotKey::Folder(const fs::path& dataDir) {
  if (const std::string pictures = Env("XDG_PICTURES_DIR"); fs::path(pictures).is_absolute()) {
    return fs::path(pictures) / "Tideclimb";
  }
  const fs::path home = Env("HOME");
  const std::string config = Env("XDG_CONFIG_HOME");
  // An unset or relative XDG_CONFIG_HOME falls back to .config under home; without a home the path
  // stays empty and the lookup is skipped.
  const fs::path configDir = fs::path(config).is_absolute() ? fs::path(config) : home.empty() ? fs::path() : home / ".config";
  if (!configDir.empty()) {
    if (const auto pictures = PicturesFromUserDirs(configDir / "user-dirs.dirs", home)) return *pictures / "Tideclimb";
  }
  return dataDir / "screenshots";
}

fs::path ScreenshotKey::NextFile(const fs::path& folder, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  const std::string base = std::string("Tideclimb_") + stamp;
  std::error_code ec;
  fs::path file = folder / (base + ".png");
  // With ec, a failed check counts as not existing and ends the loop instead of throwing.
  for (int n = 2; fs::exists(file, ec); ++n) file = folder / (base + "_" + std::to_string(n) + ".png");
  return file;
}

}  // namespace platform
