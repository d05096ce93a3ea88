#pragma once
// The one record of the player's progress and settings, on the persistent object "DataManager".
// It fills itself from the key-value store when its object is created; Save writes it back and
// flushes the store. Everything else reads and changes the fields in memory.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {
class KeyValueStore;
}

namespace game {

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
  platform::Ref<platform::Component> skinAssigner;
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
  std::vector<bool> levelsStars;
  std::vector<bool> levelsSkulls;
  bool isPlaying = false;
  int currentLevel = 0;
  std::vector<std::string> titleName;
  bool assistMode = false;

  // The live record: the first one created.
  static SaveData* GetInstance();

  // Writes every stored field, then flushes the store.
  void Save();
  // Whether every per-level array has an entry for `slot`.
  bool HoldsLevelSlot(int slot) const;

  // How the stored skin choice reaches the skin holder (its skinToUse). The skin holder's module
  // installs this; until then a set skinAssigner is left as it is.
  using SkinHandOver = std::function<void(platform::Component& skinHolder, int skin)>;
  static void SetSkinHandOver(SkinHandOver handOver);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void Load(platform::KeyValueStore& store);
  platform::KeyValueStore& Store() const;

  static platform::Ref<SaveData> instance;
};

}  // namespace game
