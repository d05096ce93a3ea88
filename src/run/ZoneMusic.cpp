/*
 * Picks the clip for the zone of the record's current level slot and starts it on the AudioSource
 * of the same object. The choice is made once, at start.
 */
#include "run/ZoneMusic.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "run/SceneNames.h"
#include "save/SaveData.h"

namespace game {

// Keeps the last zone whose start is not above the slot, so the starts must ascend: with 0, 15,
// 30, slot 20 passes 15 but not 30 and gives zone 1. Entry 0 is not compared, so a slot below the
// second start, or an empty table, gives zone 0.
int ZoneMusic::ZoneOf(const std::vector<int>& zoneStarts, int slot) {
  int zone = 0;
  for (std::size_t i = 1; i < zoneStarts.size(); ++i) {
    if (slot >= zoneStarts[i]) zone = static_cast<int>(i);
  }
  return zone;
}

std::vector<std::string> ZoneMusic::SetupProblems() const {
  std::vector<std::string> problems;
  if (zoneStarts.empty() || zoneStarts.front() != 0) problems.push_back("zoneStarts must begin with slot 0");
  for (std::size_t i = 1; i < zoneStarts.size(); ++i) {
    if (zoneStarts[i] <= zoneStarts[i - 1]) problems.push_back("zoneStarts must rise from one zone to the next");
  }
  if (themes.size() != zoneStarts.size()) problems.push_back("themes needs one clip for each zone of zoneStarts");
  if (!GetComponent<platform::AudioSource>()) problems.push_back("the music needs an AudioSource on the same object");
  return problems;
}

// The level slot is the record's when the level starts: the world map (or the command line)
// has set it before the level scene loads.
void ZoneMusic::OnStart() {
  const SaveData& record = platform::FindRequired(names::kDataManager).RequireComponent<SaveData>();
  const auto zone = static_cast<std::size_t>(ZoneOf(zoneStarts, record.currentLevel));
  platform::AudioSource& music = gameObject().RequireComponent<platform::AudioSource>();
  // With no clip for the zone, the source plays the one it already has.
  if (zone < themes.size() && themes[zone]) music.clip = themes[zone];
  music.Play();
}

PLATFORM_REGISTER_COMPONENT(ZoneMusic) {
  type.Field("zoneStarts", &ZoneMusic::zoneStarts).Field("themes", &ZoneMusic::themes);
}

}  // namespace game
