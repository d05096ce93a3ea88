#pragma once
// Which level slots have a course: the templates the level scene's run manager lists, read from
// the scene file, so the menus know before the level scene is loaded.
#include <cstddef>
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
};

}  // namespace game
