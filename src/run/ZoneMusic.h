#pragma once
// The level's background music by zone: the world map groups the level slots into zones, and
// each zone has its own theme. On the level scene's music object, next to the audio source the
// run manager plays as `bckMusic` (so its timer-warning pitch and its falling pitch at a
// time-out apply to whichever theme plays).
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace game {

class ZoneMusic : public platform::Component {
 public:
  // The first level slot of each zone, ascending from 0.
  std::vector<int> zoneStarts;
  // One theme per zone.
  std::vector<platform::AudioClipRef> themes;

  // The zone (from 0) a level slot belongs to.
  static int ZoneOf(const std::vector<int>& zoneStarts, int slot);

  std::vector<std::string> SetupProblems() const override;
  void OnStart() override;
};

}  // namespace game
