#pragma once
// The one record of the player's progress and settings, on the persistent object "DataManager".
// It fills itself from the key-value store when its object is created; Save writes it back and
// flushes the store. Everything else reads and changes the fields in memory.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class AudioSource;
class KeyValueStore;
}

namespace game {

class SkinAssigner;

class SaveData : public platform::Component {
 public:
  static constexpr int kSkinCount = 29;
  static constexpr int kLevelSlots = 60;
  static constexpr int kNoTime = 999;
  // The values the settings index with: water colours 0..4, graphics levels 0..2.
  static constexpr int kWaterColors = 5;
  static constexpr int kGraphicLevels = 3;
  // Level state codes: 0 locked, 1 open, 2 completed.
  static constexpr int kLevelCompleted = 2;

  // The skin holder on "SkinManager"; when set, loading hands it the stored skin choice.
  platform::Ref<SkinAssigner> skinAssigner;
  bool fixedJoy = false;
  std::vector<bool> skinList;
  int totalCoins = 0;
  int defaultSkin = 0;
  int eRunsCompleted = 0;
  int mRunsCompleted = 0;
  int tRunsCompleted = 0;
  int levelsCompleted = 0;
  int totalJumps = 0;
  int totalCandies = 0;
  int totalDeaths = 0;
  int totalRevives = 0;
  int graphicLevel = 1;
  int waterColor = 0;
  int gameMode = 0;
  float bestTime = 0.0f;
  std::vector<int> levelsData;
  std::vector<int> levelsDeaths;
  std::vector<int> levelsGreenCoins;
  std::vector<int> levelsTime;
  // The best time of the runs finished with an assist on (AssistOptions), kept apart from
  // levelsTime so that an assisted run never takes an unassisted best; 999 = none yet.
  std::vector<int> levelsAssistedTime;
  std::vector<bool> levelsStars;
  std::vector<bool> levelsSkulls;
  bool isPlaying = false;
  int currentLevel = 0;
  std::vector<std::string> titleName;
  bool assistMode = false;
  // The water colours swapped for a set told apart under the common colour-vision deficiencies
  // (the colours keep their names). Records from before the setting existed read as off.
  bool colorBlindWater = false;
  // A finished run's results are in the record but not yet in the store: set at the finish
  // line, cleared by Save (the results screen saves them as the player leaves it).
  bool runResultsPending = false;

  // The live record: the first one created.
  static SaveData* GetInstance();

  // Writes every stored field, then flushes the store.
  void Save();
  // What a closing settings window and a quit save: the whole record, except while a finished
  // run's results wait for its results screen. Then only the settings are written (graphics
  // level, water colour and its colour-blind set, joystick type, assist line) and the store keeps
  // everything else as last saved, so quitting there does not count the run.
  void SaveSettings();
  // Whether every per-level array has an entry for `slot`.
  bool HoldsLevelSlot(int slot) const;

  // The source of the menu music, among the record object's children; null when it has none.
  platform::AudioSource* MenuMusic() const;
  // Reads the stored fields again from the store, as when the record was created (after the
  // store was emptied, for example).
  void Reload();

  void OnCreate() override;
  void OnDestroy() override;
  // Whatever way the game is left in order, the live record saves its settings once.
  void OnApplicationQuit() override;
  // Going to the background and the OS running short of memory save as a quit does: the OS may
  // end the game after either without a further word.
  void OnApplicationPause(bool paused) override;
  void OnLowMemory() override;

 private:
  void Load(platform::KeyValueStore& store);
  void WriteSettings(platform::KeyValueStore& store) const;
  void SaveIfLive();
  platform::KeyValueStore& Store() const;

  static platform::Ref<SaveData> instance;
};

}  // namespace game
