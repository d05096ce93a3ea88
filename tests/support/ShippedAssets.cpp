/*
 * Builds a separate assets folder: the requested changes are checked first, then everything
 * outside scenes is copied, then each shipped scene is copied, rewritten or dropped.
 */
#include "support/ShippedAssets.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

const fs::path kShipped = TC_ASSETS_DIR;

// A copy, not a link: the game reads nothing through a link that leads out of its data folder.
void Copy(const fs::path& from, const fs::path& to) { fs::copy(from, to, fs::copy_options::recursive); }

}  // namespace

fs::path ShippedAssetsWith(const TempDir& temp, const SceneChanges& changes) {
  // Checked before anything is copied: the last loop walks only shipped scenes, so a misspelt name
  // would otherwise be ignored silently.
  for (const auto& change : changes) {
    if (!fs::exists(kShipped / "scenes" / change.first)) throw std::runtime_error("no shipped scene " + change.first);
  }
  const fs::path to = temp.path() / "assets";
  fs::create_directories(to / "scenes");
  for (const auto& entry : fs::directory_iterator(kShipped)) {
    if (entry.path().filename() != "scenes") Copy(entry.path(), to / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(kShipped / "scenes")) {
    const std::string name = entry.path().filename().string();
    const auto change = changes.find(name);
    // No entry copies the scene, and an entry with text writes that text, even an empty one;
    // nullopt matches neither branch, so the file is left out.
    if (change == changes.end()) {
      Copy(entry.path(), to / "scenes" / name);
    } else if (change->second) {
      temp.Write("assets/scenes/" + name, *change->second);
    }
  }
  return to;
}

std::string ShippedScene(const std::string& name) {
  std::ifstream in(kShipped / "scenes" / name);
  if (!in) throw std::runtime_error("no shipped scene " + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport
