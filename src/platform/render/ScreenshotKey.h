#pragma once
// Where the screenshot key (F12) puts its pictures and what it names them: the desktop's
// pictures folder, in a folder of the game's own, else the game's data folder.
#include <ctime>
#include <filesystem>

namespace platform {

class ScreenshotKey {
 public:
  // $XDG_PICTURES_DIR/Tideclimb, else the pictures folder that $XDG_CONFIG_HOME/user-dirs.dirs
  // (~/.config/user-dirs.dirs) names, else <dataDir>/screenshots.
  static std::filesystem::path Folder(const std::filesystem::path& dataDir);
  // "Tideclimb_2027-01-05_14-03-09.png" in local time; a second picture within the same second
  // gets "_2", "_3", ... so none is overwritten.
  static std::filesystem::path NextFile(const std::filesystem::path& folder, std::time_t now);
};

}  // namespace platform
