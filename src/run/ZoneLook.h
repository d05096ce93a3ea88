#pragma once
// Dresses the level in the look of its world map zone: the zone's sky, hills, fog, platform
// palette and sunlight, read from settings/zones.json and put on the Environment of the same
// object and on the scene's "Sun". The zone is the level slot's, grouped as the level's music
// groups them (the Music object's ZoneMusic.zoneStarts), so a course needs nothing of its own
// to wear its zone; `zone` set to 0..3 forces one (a test, a preview), and a change shows at
// the next frame.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {
class Environment;
class Light;
}  // namespace platform

namespace game {

class ZoneLook : public platform::Component {
 public:
  // -1: the zone of the level slot being played; 0 to 3, in the map's order of difficulty.
  int zone = -1;

  std::vector<std::string> SetupProblems() const override;
  void OnStart() override;
  void OnFrame() override;

  // Puts the palette of `zone` on the environment and, when there is one, the light: "" or
  // what is wrong with the palette (nothing is changed then).
  static std::string Apply(int zone, platform::Environment& environment, platform::Light* sun,
                           const std::filesystem::path& assetsDir);
  // How many zones settings/zones.json holds.
  static int ZoneCount(const std::filesystem::path& assetsDir);
  // The zone the level wears: `zone` when set, else the current level slot's.
  int ResolvedZone() const;

 private:
  void Dress();
  // The value of `zone` the look was last put on for.
  int dressedFor_ = -2;
};

}  // namespace game
