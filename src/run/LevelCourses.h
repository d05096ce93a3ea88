#pragma once
// What the level slots hold before their scenes are loaded: the course templates the level
// scene's run manager lists and the titles the world map's nodes carry, read from the scene files,
// so the menus and a level entered straight from the command line know them.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace game {

class LevelCourses {
 public:
  // One entry per listed slot, true where a template is given; empty without a level scene.
  static std::vector<bool> Listed(const platform::Engine& engine);
  static bool Has(const std::vector<bool>& listed, int slot) {
    return slot >= 0 && static_cast<std::size_t>(slot) < listed.size() && listed[static_cast<std::size_t>(slot)];
  }
  // The title of each node of the world map scene `file`, in slot order ("" for a node without
  // one); empty when there is no such file or it cannot be read.
  static std::vector<std::string> Titles(const std::filesystem::path& worldMapScene);
};

}  // namespace game
