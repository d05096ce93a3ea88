#pragma once
// Which of the world map's four zones a course belongs to, named on the course's root object,
// and the look that gives the level: the zone's sky, hills, fog, platform palette and sunlight,
// read from settings/zones.json and put on the scene objects "Environment" and "Sun" when the
// course is created. The level scene's "Environment" carries one for zone 0, so a course that
// names no zone looks like the first zone. A scene without an "Environment" has nothing to dress.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {
class Environment;
class Light;
}  // namespace platform

namespace game {

class CourseZone : public platform::Component {
 public:
  // The zones in the map's order of difficulty: 0 for the nodes below z = 200, 1 up to 550, 2 up
  // to 905, 3 beyond.
  int zone = 0;

  std::vector<std::string> SetupProblems() const override;
  void OnCreate() override;

  // Puts the palette of `zone` on the environment and, when there is one, the light: "" or
  // what is wrong with the palette (nothing is changed then).
  static std::string Apply(int zone, platform::Environment& environment, platform::Light* sun,
                           const std::filesystem::path& assetsDir);
  // How many zones settings/zones.json holds.
  static int ZoneCount(const std::filesystem::path& assetsDir);
};

}  // namespace game
