/*
 * Keeps the player's progress and settings in memory as one live record, filled from the key-value
 * store and written back to it. OnCreate claims the shared instance and loads; Load repairs values
 * that are used as indices before anything else sees them. Saving has two depths: Save writes
 * settings and progress, while SaveSettings writes the settings alone as long as run results are
 * pending. Quit, pause and low memory all go through SaveIfLive, so only the record held by the
 * instance reaches the store that way.
 */
#include "save/SaveData.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/store/KeyValueStore.h"
#include "player/SkinAssigner.h"
#include "save/StoredArrays.h"

namespace platform {

// Bool arrays in the data files and dumps: a JSON array of true/false.
template <>
struct ValueCodec<std::vector<bool>> {
  static const char* Kind() { return "array of bool"; }
  // Gathers the values in a local vector and moves it to `out` at the end, so `out` is never left
  // half filled by an array with a bad element.
  static void Read(const nlohmann::json& j, std::vector<bool>& out, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array, got " + j.dump());
    std::vector<bool> values;
    for (const auto& e : j) {
      if (!e.is_boolean()) ctx.Fail("expected true or false, got " + e.dump());
      values.push_back(e.get<bool>());
    }
    out = std::move(values);
  }
  static nlohmann::json Write(const std::vector<bool>& v) {
    nlohmann::json a = nlohmann::json::array();
    // A vector<bool> packs its elements and hands out proxies; the plain bool copy is what the
    // JSON array can take.
    for (const bool e : v) a.push_back(e);
    return a;
  }
};

}  // namespace platform

namespace game {

using platform::KeyValueStore;

// Empty until the first record's OnCreate and again after that record's OnDestroy, so users of
// GetInstance must allow for null.
platform::Ref<SaveData> SaveData::instance;

namespace {

// `value` when it is one of 0 .. count - 1, else the key's default, with the reason in the log.
int InRange(int value, int count, int fallback, std::string_view key) {
  // With a count of 3, the values 0 to 2 pass and 3 or -1 gives the fallback. The fallback itself
  // is not checked, so callers must pass one that is in range.
  if (value >= 0 && value < count) return value;
  platform::Log::Error("Save data: " + std::string(key) + " " + std::to_string(value) + " is outside 0.." +
                       std::to_string(count - 1) + "; reset to " + std::to_string(fallback));
  return fallback;
}

// A level state that is none of the codes reads as locked (the default), with the slot logged.
void ResetUnknownStates(std::vector<int>& states) {
  // Corrects only the vector in memory, slot by slot, so one bad state does not cost the player
  // the other levels. States 0, 1 and 2 stay; a 3 or a -1 becomes 0.
  for (std::size_t slot = 0; slot < states.size(); ++slot) {
    if (states[slot] >= 0 && states[slot] <= SaveData::kLevelCompleted) continue;
    platform::Log::Error("Save data: LevelsData slot " + std::to_string(slot) + " holds state " +
                         std::to_string(states[slot]) + ", not 0, 1 or 2; reset to 0");
    states[slot] = 0;
  }
}

}  // namespace

SaveData* SaveData::GetInstance() { return instance.get(); }

KeyValueStore& SaveData::Store() const { return gameObject().engine()->System<KeyValueStore>(); }

void SaveData::OnCreate() {
  platform::Engine& engine = *gameObject().engine();
  // The test relies on OnDestroy emptying the reference: once the live record is gone, the next
  // one created can claim its place.
  if (!instance) {
    instance.Reset(this);
  } else {
    engine.Destroy(&gameObject());
  }
  engine.KeepAcrossLoads(gameObject());
  Load(Store());
}

// Overwrites the fields that Load reads, so changes to them that were not saved are lost.
void SaveData::Reload() { Load(Store()); }

// Looks through the child objects in order and gives the first audio source found, or null when no
// child has one. A source on the record's own object is not considered.
platform::AudioSource* SaveData::MenuMusic() const {
  for (platform::Transform* child : transform().children()) {
    if (auto* source = child->gameObject().GetComponentInChildren<platform::AudioSource>(true)) return source;
  }
  return nullptr;
}

void SaveData::OnDestroy() {
  // Without this check, destroying a surplus record would clear the reference to the live one.
  if (instance.get() == this) instance.Reset();
}

// The keys and defaults here must agree with the writes in Save and WriteSettings: a key renamed
// on one side only would make the stored value read as missing.
void SaveData::Load(KeyValueStore& store) {
  fixedJoy = StoredArrays::ReadBool(store, "FixedJoy", false);
  assistMode = StoredArrays::ReadBool(store, "AssistMode", false);
  colorBlindWater = StoredArrays::ReadBool(store, "ColorBlindWater", false);

  // The indices the game looks things up with must name something: a value out of range
  // (a damaged or hand-edited store) goes back to its default instead of breaking every level.
  defaultSkin = InRange(StoredArrays::ReadInt(store, "DefaultSkin", 0), kSkinCount, 0, "DefaultSkin");
  // The counters are taken as stored, with no range check, since they are totals and not indices.
  eRunsCompleted = StoredArrays::ReadInt(store, "eRunsCompleted", 0);
  mRunsCompleted = StoredArrays::ReadInt(store, "mRunsCompleted", 0);
  tRunsCompleted = StoredArrays::ReadInt(store, "tRunsCompleted", 0);
  levelsCompleted = StoredArrays::ReadInt(store, "LevelsCompleted", 0);
  totalJumps = StoredArrays::ReadInt(store, "TotalJumps", 0);
  totalCoins = StoredArrays::ReadInt(store, "TotalCoins", 0);
  totalCandies = StoredArrays::ReadInt(store, "TotalCandies", 0);
  totalDeaths = StoredArrays::ReadInt(store, "TotalDeaths", 0);
  totalRevives = StoredArrays::ReadInt(store, "TotalRevives", 0);

  graphicLevel = InRange(StoredArrays::ReadInt(store, "GraphicLevel", 1), kGraphicLevels, 1, "GraphicLevel");
  waterColor = InRange(StoredArrays::ReadInt(store, "WaterColor", 0), kWaterColors, 0, "WaterColor");
  gameMode = StoredArrays::ReadInt(store, "GameMode", 0);

  // Skin 0 is always owned and level slot 0 always open, whatever was stored.
  skinList = StoredArrays::ReadBoolArrayAtLeast(store, "SkinsUnlocked", false, kSkinCount);
  skinList[0] = true;

  // Must follow the range check of defaultSkin, so the assigner is never handed an index without a
  // skin: a stored -1 arrives here as 0. The assigner is optional.
  if (SkinAssigner* holder = skinAssigner.get()) holder->skinToUse = defaultSkin;

  levelsData = StoredArrays::ReadIntArrayAtLeast(store, "LevelsData", 0, kLevelSlots);
  ResetUnknownStates(levelsData);
  levelsData[0] = 1;

  levelsGreenCoins = StoredArrays::ReadIntArrayAtLeast(store, "LevelsGreenCoins", 0, kLevelSlots);
  levelsStars = StoredArrays::ReadBoolArrayAtLeast(store, "LevelsStars", false, kLevelSlots);
  levelsSkulls = StoredArrays::ReadBoolArrayAtLeast(store, "LevelsSkulls", false, kLevelSlots);
  levelsDeaths = StoredArrays::ReadIntArrayAtLeast(store, "LevelsDeaths", 0, kLevelSlots);
  // Both time arrays are read with kNoTime as the default, so a slot without a stored time is
  // marked as having none.
  levelsTime = StoredArrays::ReadIntArrayAtLeast(store, "LevelsTime", kNoTime, kLevelSlots);
  levelsAssistedTime = StoredArrays::ReadIntArrayAtLeast(store, "LevelsAssistedTime", kNoTime, kLevelSlots);
}

// True only when the slot fits all seven per-level arrays, which are separate vectors and may
// differ in length. If levelsData had 30 entries and levelsStars 20, slot 25 would be refused. A
// caller can index any of them after this one check.
bool SaveData::HoldsLevelSlot(int slot) const {
  // A generic lambda, because it has to take both vector<int> and vector<bool>. The sign is tested
  // before the cast to an unsigned type.
  const auto holds = [slot](const auto& values) { return slot >= 0 && static_cast<std::size_t>(slot) < values.size(); };
  return holds(levelsData) && holds(levelsDeaths) && holds(levelsGreenCoins) && holds(levelsTime) &&
         holds(levelsAssistedTime) && holds(levelsStars) && holds(levelsSkulls);
}

// Shared by Save and SaveSettings, so a setting added here is kept by both. It does not flush; the
// caller must call the store's Save afterwards.
void SaveData::WriteSettings(KeyValueStore& store) const {
  StoredArrays::WriteBool(store, "FixedJoy", fixedJoy);
  StoredArrays::WriteBool(store, "AssistMode", assistMode);
  StoredArrays::WriteBool(store, "ColorBlindWater", colorBlindWater);
  store.SetInt("GraphicLevel", graphicLevel);
  store.SetInt("WaterColor", waterColor);
}

// Writes the whole record, including the results of a run that were still pending.
void SaveData::Save() {
  KeyValueStore& store = Store();
  WriteSettings(store);

  store.SetInt("eRunsCompleted", eRunsCompleted);
  store.SetInt("mRunsCompleted", mRunsCompleted);
  store.SetInt("tRunsCompleted", tRunsCompleted);
  store.SetInt("DefaultSkin", defaultSkin);
  store.SetInt("LevelsCompleted", levelsCompleted);
  store.SetInt("TotalCoins", totalCoins);
  store.SetInt("TotalJumps", totalJumps);
  store.SetInt("TotalCandies", totalCandies);
  store.SetInt("TotalDeaths", totalDeaths);
  store.SetInt("TotalRevives", totalRevives);

  store.SetFloat("BestTime", bestTime);
  store.SetInt("GameMode", gameMode);

  StoredArrays::WriteBoolArray(store, "SkinsUnlocked", skinList);
  StoredArrays::WriteIntArray(store, "LevelsGreenCoins", levelsGreenCoins);
  StoredArrays::WriteIntArray(store, "LevelsData", levelsData);
  StoredArrays::WriteBoolArray(store, "LevelsStars", levelsStars);
  StoredArrays::WriteBoolArray(store, "LevelsSkulls", levelsSkulls);
  StoredArrays::WriteIntArray(store, "LevelsDeaths", levelsDeaths);
  StoredArrays::WriteIntArray(store, "LevelsTime", levelsTime);
  StoredArrays::WriteIntArray(store, "LevelsAssistedTime", levelsAssistedTime);

  // The flush comes after the last write, so the file gets settings, totals and level arrays
  // together. Clearing the flag then lets the next SaveSettings write the full record again.
  store.Save();
  runResultsPending = false;
}

// Only the record writes to the store, and every write ends in a flush: what is in the store's
// memory besides the settings is what was last saved.
void SaveData::SaveSettings() {
  // While results are pending, the totals in memory are ahead of the store. With 40 coins saved
  // and 55 in the field, this path flushes the settings and leaves 40 stored; the next Save writes
  // 55 and ends the pending state.
  if (!runResultsPending) {
    Save();
    return;
  }
  KeyValueStore& store = Store();
  WriteSettings(store);
  store.Save();
}

// A record that lost to the live one saves nothing: the live one holds what the player did.
void SaveData::SaveIfLive() {
  if (instance.get() == this) SaveSettings();
}

void SaveData::OnApplicationQuit() { SaveIfLive(); }

void SaveData::OnApplicationPause(bool paused) {
  // Only going into the pause saves; coming back has nothing new to write.
  if (paused) SaveIfLive();
}

void SaveData::OnLowMemory() { SaveIfLive(); }

// The strings are the names by which data refers to the fields and operations, so renaming one
// breaks data that uses it. The bool array fields need the ValueCodec specialisation above to be
// declared before this point.
PLATFORM_REGISTER_COMPONENT(SaveData) {
  type.Field("skinAssigner", &SaveData::skinAssigner)
      .Field("fixedJoy", &SaveData::fixedJoy)
      .Field("skinList", &SaveData::skinList)
      .Field("totalCoins", &SaveData::totalCoins)
      .Field("defaultSkin", &SaveData::defaultSkin)
      .Field("eRunsCompleted", &SaveData::eRunsCompleted)
      .Field("mRunsCompleted", &SaveData::mRunsCompleted)
      .Field("tRunsCompleted", &SaveData::tRunsCompleted)
      .Field("levelsCompleted", &SaveData::levelsCompleted)
      .Field("totalJumps", &SaveData::totalJumps)
      .Field("totalCandies", &SaveData::totalCandies)
      .Field("totalDeaths", &SaveData::totalDeaths)
      .Field("totalRevives", &SaveData::totalRevives)
      .Field("graphicLevel", &SaveData::graphicLevel)
      .Field("waterColor", &SaveData::waterColor)
      .Field("gameMode", &SaveData::gameMode)
      .Field("bestTime", &SaveData::bestTime)
      .Field("levelsData", &SaveData::levelsData)
      .Field("levelsDeaths", &SaveData::levelsDeaths)
      .Field("levelsGreenCoins", &SaveData::levelsGreenCoins)
      .Field("levelsTime", &SaveData::levelsTime)
      .Field("levelsAssistedTime", &SaveData::levelsAssistedTime)
      .Field("levelsStars", &SaveData::levelsStars)
      .Field("levelsSkulls", &SaveData::levelsSkulls)
      .Field("isPlaying", &SaveData::isPlaying)
      .Field("currentLevel", &SaveData::currentLevel)
      .Field("titleName", &SaveData::titleName)
      .Field("assistMode", &SaveData::assistMode)
      .Field("colorBlindWater", &SaveData::colorBlindWater)
      .Field("runResultsPending", &SaveData::runResultsPending)
      .Op("Save", &SaveData::Save)
      .Op("SaveSettings", &SaveData::SaveSettings);
}

}  // namespace game
