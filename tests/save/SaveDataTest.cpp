// The save record on the real store in a temporary folder: defaults on a first start, the
// forced entries, a full save and fresh load, the second-copy rule, damaged stored arrays and a
// damaged store file.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneLoader.h"
#include "platform/runner/Runner.h"
#include "platform/store/Base64.h"
#include "platform/store/KeyValueStore.h"
#include "player/SkinAssigner.h"
#include "save/SaveData.h"
#include "save/StoredArrays.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using game::SaveData;
using game::StoredArrays;
using platform::KeyValueStore;

using game::SkinAssigner;

// Used by Start, by the scene reload in the second-copy test and by the headless runner test at
// the end. The object name matters: Start and the runner's script both look the record up as
// "DataManager".
constexpr const char* kOneRecord = R"({"objects": [{"name": "DataManager", "components": [{"type": "SaveData"}]}]})";

// Keeps only the entries at Error level, in the order they were logged, so tests can compare the
// whole list and a message at another level never disturbs it.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> out;
  for (const auto& e : platform::Log::TakeCaptured()) {
    if (e.level == platform::LogLevel::Error) out.push_back(e.text);
  }
  return out;
}

// Takes the base vector by value, so the caller's stays as it was, and sets single slots: 60 zeros
// with {{0, 2}, {1, 2}, {2, 1}} become 2, 2, 1, 0, 0 and so on. Indices are not checked, so they
// must lie inside the vector.
template <class T>
std::vector<T> With(std::vector<T> v, std::initializer_list<std::pair<int, T>> changes) {
  for (const auto& [i, value] : changes) v[static_cast<std::size_t>(i)] = value;
  return v;
}

// Tests call Prepare first, if the store needs contents, and then Start, because the record reads
// the store while it loads. Start may be called again to play a fresh launch over the same folder.
// That destroys the previous engine, so references to the earlier record or its store must not be
// used afterwards.
class SaveDataTest : public testsupport::EngineTest {
 protected:
  fs::path dataDir() const { return temp.path() / "data"; }

  // Writes entries straight into the store file before the game starts.
  template <class F>
  void Prepare(F&& fill) {
    // This store lives only inside Prepare, so it is gone again before Start builds the engine
    // that reads the same folder.
    KeyValueStore store(dataDir());
    fill(store);
    // A failed ASSERT leaves only Prepare; the test body that called it still runs on.
    ASSERT_TRUE(store.Save());
  }

  SaveData& Start() {
    // Cleared before the engine is rebuilt, so the captured lines cover everything this start
    // logs, whether it comes from the store or from the record.
    platform::Log::ClearCaptured();
    platform::EngineConfig config;
    config.dataDir = dataDir();
    Restart(config);
    LoadSceneText(kOneRecord);
    SaveData* record = platform::Find("DataManager")->GetComponent<SaveData>();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so only compile
    // in void functions.
    EXPECT_EQ(record, SaveData::GetInstance());
    return *record;
  }
};

// The temporary folder is new for each test and nothing is prepared, so every value here comes
// from the defaults.
TEST_F(SaveDataTest, FirstStartGivesTheDefaults) {
  const SaveData& r = Start();
  // Slot 0 is the exception in two arrays: the first skin is owned and the first level is open (1)
  // even on an empty store.
  EXPECT_EQ(r.skinList, With(std::vector<bool>(29, false), {{0, true}}));
  EXPECT_EQ(r.levelsData, With(std::vector<int>(60, 0), {{0, 1}}));
  EXPECT_EQ(r.levelsTime, std::vector<int>(60, 999));
  EXPECT_EQ(r.levelsDeaths, std::vector<int>(60, 0));
  EXPECT_EQ(r.levelsGreenCoins, std::vector<int>(60, 0));
  EXPECT_EQ(r.levelsStars, std::vector<bool>(60, false));
  EXPECT_EQ(r.levelsSkulls, std::vector<bool>(60, false));
  // Checked apart from the loop below because its default is 1, where the other numbers start at
  // 0.
  EXPECT_EQ(r.graphicLevel, 1);
  for (const int n : {r.totalCoins, r.defaultSkin, r.eRunsCompleted, r.mRunsCompleted, r.tRunsCompleted,
                      r.levelsCompleted, r.totalJumps, r.totalCandies, r.totalDeaths, r.totalRevives, r.waterColor,
                      r.gameMode, r.currentLevel}) {
    EXPECT_EQ(n, 0);
  }
  EXPECT_FALSE(r.fixedJoy || r.assistMode || r.isPlaying || r.colorBlindWater);
  EXPECT_EQ(r.bestTime, 0.0f);
  EXPECT_TRUE(r.titleName.empty());
  EXPECT_TRUE(ErrorLines().empty());
  // Loading writes nothing.
  EXPECT_TRUE(engine().System<KeyValueStore>().flushed().empty());
}

TEST_F(SaveDataTest, SlotZeroStoredAsCompletedReadsOpen) {
  Prepare([](KeyValueStore& s) {
    // Stores 2, 2, 1 and expects 1, 2, 1 back: only slot 0 is forced, and the completed level in
    // slot 1 stays completed. The skins are stored all false for the same reason, to show slot 0
    // turning true.
    StoredArrays::WriteIntArray(s, "LevelsData", With(std::vector<int>(60, 0), {{0, 2}, {1, 2}, {2, 1}}));
    StoredArrays::WriteBoolArray(s, "SkinsUnlocked", std::vector<bool>(29, false));
  });
  const SaveData& r = Start();
  EXPECT_EQ(r.levelsData, With(std::vector<int>(60, 0), {{0, 1}, {1, 2}, {2, 1}}));
  EXPECT_TRUE(r.skinList[0]);
}

// The colour-blind water setting came later than the rest: a record stored before it reads it
// as off and keeps everything else; once switched on and saved, it stays on.
TEST_F(SaveDataTest, ARecordFromBeforeTheColourBlindSettingReadsItAsOff) {
  Prepare([](KeyValueStore& s) {
    StoredArrays::WriteBool(s, "AssistMode", true);
    s.SetInt("WaterColor", 3);
  });
  SaveData& r = Start();
  EXPECT_FALSE(r.colorBlindWater);
  EXPECT_TRUE(r.assistMode);
  EXPECT_EQ(r.waterColor, 3);
  r.colorBlindWater = true;
  r.Save();
  // Flags are stored as the integers 0 and 1, so the variant holds an int here, and asking it for
  // another type would throw.
  EXPECT_EQ(std::get<int>(engine().System<KeyValueStore>().flushed().at("ColorBlindWater")), 1);
  EXPECT_TRUE(Start().colorBlindWater);
}

// Every stored field set apart from its default and from the others.
void Fill(SaveData& r) {
  r.fixedJoy = true;
  r.assistMode = true;
  r.colorBlindWater = true;
  r.skinList = With(std::vector<bool>(29, false), {{0, true}, {5, true}, {28, true}});
  // Counting up from 100 gives every number its own value, from 100 for totalCoins to 112 for
  // gameMode, so two fields stored under each other's keys would show up. The lines after the loop
  // then replace four of them.
  int n = 100;
  for (int* f : {&r.totalCoins, &r.defaultSkin, &r.eRunsCompleted, &r.mRunsCompleted, &r.tRunsCompleted,
                 &r.levelsCompleted, &r.totalJumps, &r.totalCandies, &r.totalDeaths, &r.totalRevives,
                 &r.graphicLevel, &r.waterColor, &r.gameMode}) {
    *f = n++;
  }
  // A negative count has to survive the round trip as well; nothing clamps it.
  r.totalDeaths = -5;
  // The indices stay in their ranges (0..28, 0..2, 0..4), away from their defaults.
  r.defaultSkin = 28;
  r.graphicLevel = 2;
  r.waterColor = 4;
  for (int i = 0; i < 60; ++i) {
    // Slot 0 must be 1 here, since loading forces it to 1 and the comparison after a reload would
    // otherwise fail. The rest cycle through the three states: slot 2 gets 2, slot 3 gets 0, slot
    // 4 gets 1.
    r.levelsData[i] = i == 0 ? 1 : i % 3;
    r.levelsDeaths[i] = i * 11;
    r.levelsGreenCoins[i] = i % 4;
    r.levelsTime[i] = 999 - i;
    r.levelsAssistedTime[i] = 500 + i;
    // Stars sit on odd slots and skulls on multiples of 5, so the two arrays cannot be swapped
    // unnoticed.
    r.levelsStars[i] = i % 2 == 1;
    r.levelsSkulls[i] = i % 5 == 0;
  }
}

// Saves a filled record, changes it in memory, starts again and compares what was loaded with a
// second Fill. A new stored field needs a value in Fill and its key in the list below, or this
// test fails or passes it by.
TEST_F(SaveDataTest, SaveAndAFreshStartGiveBackEveryStoredField) {
  SaveData& r = Start();
  Fill(r);
  // These three belong to the running session and have no key in the store. They are set away from
  // their defaults so that the checks after the restart prove they were not carried over.
  r.currentLevel = 7;
  r.isPlaying = true;
  r.titleName = {"One"};
  r.Save();
  KeyValueStore& store = engine().System<KeyValueStore>();
  std::vector<std::string> keys;
  for (const auto& [key, value] : store.flushed()) keys.push_back(key);
  // The expected list is in byte order, where capitals sort before small letters, so
  // eRunsCompleted comes after WaterColor.
  EXPECT_EQ(keys, (std::vector<std::string>{"AssistMode", "BestTime", "ColorBlindWater", "DefaultSkin", "FixedJoy", "GameMode",
                                            "GraphicLevel", "LevelsAssistedTime", "LevelsCompleted", "LevelsData", "LevelsDeaths",
                                            "LevelsGreenCoins", "LevelsSkulls", "LevelsStars", "LevelsTime",
                                            "SkinsUnlocked", "TotalCandies", "TotalCoins", "TotalDeaths",
                                            "TotalJumps", "TotalRevives", "WaterColor", "eRunsCompleted",
                                            "mRunsCompleted", "tRunsCompleted"}));
  EXPECT_EQ(std::get<float>(store.flushed().at("BestTime")), 0.0f);
  EXPECT_EQ(std::get<int>(store.flushed().at("FixedJoy")), 1);
  EXPECT_EQ(std::get<int>(store.flushed().at("TotalRevives")), r.totalRevives);

  // A stored best time is never read back, and changes after the save stay in memory only.
  store.SetFloat("BestTime", 42.5f);
  // The 42.5 must reach the file before the restart; otherwise a bestTime of 0 would not prove
  // that the stored value is ignored.
  ASSERT_TRUE(store.Save());
  // Fill left slot 3 at 0 with a star and totalCoins at 100. These changes come after the last
  // Save of the record, so the restart must bring the old values back.
  r.levelsData[3] = 2;
  r.levelsStars[3] = false;
  r.totalCoins = 1;

  SaveData& again = Start();
  EXPECT_EQ(again.bestTime, 0.0f);
  EXPECT_EQ(again.currentLevel, 0);
  EXPECT_FALSE(again.isPlaying);
  EXPECT_TRUE(again.titleName.empty());
  // The text is taken before Fill touches the record. Fill then writes the expected values over
  // the loaded ones, so any described field that loaded wrongly makes the two texts differ. Fields
  // that Fill leaves alone are equal in both.
  const std::string loaded = platform::DescribeComponent(again).dump();
  again.bestTime = 0.0f;
  Fill(again);
  EXPECT_EQ(platform::DescribeComponent(again).dump(), loaded);
  EXPECT_EQ(again.totalDeaths, -5);
  EXPECT_TRUE(ErrorLines().empty());
}

// What a quit or a closing settings window saves: the whole record, or, while a finished run's
// results wait for its results screen, the settings alone with every other entry as last saved.
// The next full save stores the results too and ends the wait.
TEST_F(SaveDataTest, WhileAFinishedRunWaitsOnlyTheSettingsAreSaved) {
  // coins and bestTime are what the store must hold after the settings save. With nothing pending
  // the new 40 and 30 are written; with a run pending the 5 and 999 of the earlier full save must
  // remain.
  const struct {
    bool pending, byQuit;
    int coins, bestTime;
  } cases[] = {{false, false, 40, 30}, {false, true, 40, 30}, {true, false, 5, 999}, {true, true, 5, 999}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pending ? "pending" : "nothing pending") + (c.byQuit ? ", quit" : ", settings closed"));
    SaveData& r = Start();
    // All cases share one folder, and the previous one ended with a full save of 40 coins. Every
    // field the case looks at is therefore put back and saved first.
    r.totalCoins = 5;
    r.levelsTime[0] = 999;
    r.graphicLevel = 1;
    r.waterColor = 0;
    r.fixedJoy = r.assistMode = r.colorBlindWater = false;
    r.Save();
    EXPECT_FALSE(r.runResultsPending);

    // From here on, memory differs from the store in results and settings alike, so each stored
    // value tells which of the two groups was written.
    r.totalCoins = 40;
    r.levelsTime[0] = 30;
    r.runResultsPending = c.pending;
    r.graphicLevel = 0;
    r.waterColor = 3;
    r.fixedJoy = r.assistMode = r.colorBlindWater = true;
    if (c.byQuit) {
      engine().Quit();
      // The quit path is checked after one more frame has run; the other path calls SaveSettings
      // directly.
      Step();
    } else {
      r.SaveSettings();
    }
    const platform::StoreEntries& stored = engine().System<KeyValueStore>().flushed();
    EXPECT_EQ(std::get<int>(stored.at("GraphicLevel")), 0);
    EXPECT_EQ(std::get<int>(stored.at("WaterColor")), 3);
    for (const char* flag : {"FixedJoy", "AssistMode", "ColorBlindWater"}) EXPECT_EQ(std::get<int>(stored.at(flag)), 1) << flag;
    EXPECT_EQ(std::get<int>(stored.at("TotalCoins")), c.coins);
    // Arrays are stored as encoded text, and decoding gives an empty optional for damaged text, so
    // that is ruled out before slot 0 is read.
    const auto times = StoredArrays::DecodeIntArray(std::get<std::string>(stored.at("LevelsTime")), "LevelsTime");
    ASSERT_TRUE(times.has_value());
    EXPECT_EQ(times->at(0), c.bestTime);
    // Saving the settings must not end the wait: the flag is as it was before, and only the full
    // save below clears it.
    EXPECT_EQ(r.runResultsPending, c.pending);

    r.Save();
    EXPECT_FALSE(r.runResultsPending);
    EXPECT_EQ(std::get<int>(engine().System<KeyValueStore>().flushed().at("TotalCoins")), 40);
  }
}

TEST_F(SaveDataTest, TheFirstRecordStaysLiveAndLaterCopiesDestroyThemselves) {
  // This test loads into the fixture's own engine and does not call Start; that engine's data
  // folder is the one Prepare writes to.
  Prepare([](KeyValueStore& s) { s.SetInt("DefaultSkin", 7); });
  platform::Log::ClearCaptured();
  // Each record points at a different skin holder, and both holders begin at -1, so a 7 in either
  // one shows that its own record ran the loading steps.
  LoadSceneText(R"({"objects": [
    {"name": "SkinA", "components": [{"type": "SkinAssigner", "skinToUse": -1}]},
    {"name": "SkinB", "components": [{"type": "SkinAssigner", "skinToUse": -1}]},
    {"name": "DataManager", "components": [{"type": "SaveData", "skinAssigner": {"ref": "SkinA"}}]},
    {"name": "DataManager", "components": [{"type": "SaveData", "skinAssigner": {"ref": "SkinB"}}]}]})");
  SaveData* first = SaveData::GetInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->skinAssigner.get(), platform::Find("SkinA")->GetComponent<SkinAssigner>());
  // This value exists only in memory. If the record were replaced or read again from the store,
  // the later checks would find 0 and not 55.
  first->totalCoins = 55;
  // Both copies ran their loading steps, so both skin holders got the stored skin.
  EXPECT_EQ(platform::Find("SkinA")->GetComponent<SkinAssigner>()->skinToUse, 7);
  EXPECT_EQ(platform::Find("SkinB")->GetComponent<SkinAssigner>()->skinToUse, 7);
  // The surplus copy is looked for only after a frame has run, not straight after the load.
  Step();
  // Walks all objects because GetInstance returns a single record and could not reveal a second
  // one still alive.
  std::vector<SaveData*> records;
  for (const auto& o : engine().objects()) {
    if (auto* r = o->GetComponent<SaveData>()) records.push_back(r);
  }
  EXPECT_EQ(records, std::vector<SaveData*>{first});
  EXPECT_EQ(SaveData::GetInstance(), first);
  EXPECT_EQ(first->totalCoins, 55);

  // Coming back to a scene that holds a record keeps the live one and its state.
  LoadSceneText(kOneRecord);
  Step();
  records.clear();
  for (const auto& o : engine().objects()) {
    if (auto* r = o->GetComponent<SaveData>()) records.push_back(r);
  }
  EXPECT_EQ(records, std::vector<SaveData*>{first});
  EXPECT_EQ(first->totalCoins, 55);
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(SaveDataTest, DamagedArraysAreReportedAndFilledUpToFullLength) {
  Prepare([](KeyValueStore& s) {
    // Three of 29 skins: what is there is kept and the rest is filled with false. Slot 0 is stored
    // false and comes back true by the forced rule, so the result starts with three trues.
    StoredArrays::WriteBoolArray(s, "SkinsUnlocked", {false, true, true});
    s.SetString("LevelsData", "AQ=A");
    // Sound data of the wrong kind, a bool array where integers belong. Nothing of it is used and
    // the field gets its 60 defaults.
    StoredArrays::WriteBoolArray(s, "LevelsGreenCoins", {true});
    s.SetString("LevelsStars", platform::Base64::Encode(std::vector<std::uint8_t>{2, 0xFE, 0xFF, 0xFF, 0xFF}));
    // Short but of the right kind: 50 and 60 are kept and the other 58 slots get the default 999.
    StoredArrays::WriteIntArray(s, "LevelsTime", {50, 60});
    // One slot too many is not damage: the array is absent from the expected errors and keeps all
    // 61 entries.
    StoredArrays::WriteBoolArray(s, "LevelsSkulls", std::vector<bool>(61, true));
  });
  const SaveData& r = Start();
  // The comparison is exact, so it also fixes the order in which loading reports these arrays.
  // LevelsDeaths was never stored, and a missing entry is no error.
  EXPECT_EQ(ErrorLines(), (std::vector<std::string>{
                              "Corrupt preference file for SkinsUnlocked",
                              "Corrupt preference file for LevelsData",
                              "Corrupt preference file for LevelsGreenCoins",
                              "Corrupt preference file for LevelsStars",
                              "Corrupt preference file for LevelsTime",
                          }));
  EXPECT_EQ(r.skinList, With(std::vector<bool>(29, false), {{0, true}, {1, true}, {2, true}}));
  EXPECT_EQ(r.levelsData, With(std::vector<int>(60, 0), {{0, 1}}));
  EXPECT_EQ(r.levelsGreenCoins, std::vector<int>(60, 0));
  EXPECT_EQ(r.levelsStars, std::vector<bool>(60, false));
  EXPECT_EQ(r.levelsTime, With(std::vector<int>(60, 999), {{0, 50}, {1, 60}}));
  EXPECT_EQ(r.levelsSkulls, std::vector<bool>(61, true));
  EXPECT_EQ(r.levelsDeaths, std::vector<int>(60, 0));
}

// One bad entry costs only itself. Found in damaged stores: a blob, a NULL or a 64-bit integer
// used to throw the whole store away, and text or a real where an integer belongs read as 0
// with no word and was saved over.
TEST_F(SaveDataTest, ABadEntryIsMendedOnItsOwnAndEveryGoodOneKept) {
  Prepare([](KeyValueStore& s) {
    s.SetInt("TotalCoins", 1234);
    s.SetString("TotalJumps", "lots");
    s.SetFloat("TotalDeaths", 77.0f);
    s.SetString("TotalCandies", "42");
    s.SetFloat("TotalRevives", 2.5f);
    s.SetString("FixedJoy", "yes");
    StoredArrays::WriteBoolArray(s, "LevelsStars", With(std::vector<bool>(60, false), {{3, true}}));
    // These two rows exist so that the UPDATE statements below have something to change; an UPDATE
    // that matches no row still reports success.
    s.SetInt("LevelsCompleted", 1);
    s.SetInt("GameMode", 1);
  });
  {
    // Damage no store of ours can write: a blob, a NULL (allowed by an older table) and an integer beyond 32 bits.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir() / "store.sqlite3").c_str(), &db), SQLITE_OK);
    // The largest 32-bit integer is 2147483647, so 9999999999 fits SQLite's 64-bit column value
    // but not the int the record uses.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE entries SET value = x'0102' WHERE key = 'LevelsCompleted';"
                               "UPDATE entries SET value = 9999999999 WHERE key = 'GameMode';"
                               "INSERT INTO entries VALUES ('DefaultSkin', x'00')", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  SaveData& r = Start();
  const auto log = platform::Log::Captured();
  // Searches messages of every level for a part of the text, unlike ErrorLines, which sees only
  // errors and would miss a milder report.
  const auto said = [&](const std::string& text) {
    return std::any_of(log.begin(), log.end(), [&](const auto& e) { return e.text.find(text) != std::string::npos; });
  };
  EXPECT_EQ(r.totalCoins, 1234);
  EXPECT_EQ(r.levelsStars, With(std::vector<bool>(60, false), {{3, true}}));
  EXPECT_EQ(r.totalJumps, 0);
  EXPECT_TRUE(said("TotalJumps held the text 'lots' where an integer belongs; reset to 0"));
  // A real that is a whole number is converted (77.0 to 77), and so is text that spells an integer
  // ("42" above). 2.5 has no exact integer and falls back to 0.
  EXPECT_EQ(r.totalDeaths, 77);
  EXPECT_TRUE(said("TotalDeaths held the number 77 where an integer belongs; read as 77"));
  EXPECT_EQ(r.totalCandies, 42);
  EXPECT_EQ(r.totalRevives, 0);
  EXPECT_TRUE(said("TotalRevives held the number 2.5"));
  EXPECT_FALSE(r.fixedJoy);
  EXPECT_TRUE(said("FixedJoy held the text 'yes'"));
  EXPECT_EQ(r.levelsCompleted, 0);
  EXPECT_TRUE(said("entry 'LevelsCompleted' holding a blob of 2 bytes"));
  EXPECT_EQ(r.gameMode, 0);
  EXPECT_TRUE(said("entry 'GameMode' holding 9999999999, beyond 32 bits"));
  EXPECT_EQ(r.defaultSkin, 0);
  // The file stays where it is, and the next save writes the mended values as integers.
  for (const auto& e : fs::directory_iterator(dataDir())) EXPECT_EQ(e.path().filename().string().find(".bad-"), std::string::npos);
  r.Save();
  // A second store object reads the file itself, so these checks see what was written to disk and
  // not the engine's copy in memory.
  KeyValueStore after(dataDir());
  EXPECT_EQ(std::get<int>(*after.Find("TotalCoins")), 1234);
  EXPECT_EQ(std::get<int>(*after.Find("TotalDeaths")), 77);
  EXPECT_EQ(std::get<int>(*after.Find("TotalJumps")), 0);
  EXPECT_EQ(std::get<int>(*after.Find("GameMode")), 0);
}

// Settings the game indexes with are reset to their default when out of range, where the
// record loads; they used to stop every level from starting.
TEST_F(SaveDataTest, IndexSettingsOutOfRangeAreResetWhereTheRecordLoads) {
  struct Case {
    const char* key;
    int stored;
    int read;
  };
  // Each setting is tried on both sides of its upper limit: water 4 stays and 5 is reset, graphics
  // 2 stays and 3 is reset, skin 28 stays and 29 is reset. GraphicLevel falls back to 1, so its
  // stored 0 also proves that a valid zero is not taken for a missing value.
  const Case cases[] = {
      {"WaterColor", 99, 0}, {"WaterColor", -1, 0}, {"WaterColor", 5, 0}, {"WaterColor", 4, 4},
      {"GraphicLevel", 99, 1}, {"GraphicLevel", -1, 1}, {"GraphicLevel", 3, 1}, {"GraphicLevel", 2, 2},
      {"GraphicLevel", 0, 0}, {"DefaultSkin", 29, 0}, {"DefaultSkin", -2147483647 - 1, 0}, {"DefaultSkin", 28, 28},
  };
  for (const Case& c : cases) {
    // The folder is emptied first so that the store holds this case's key alone and the error
    // count belongs to it.
    fs::remove_all(dataDir());
    Prepare([&](KeyValueStore& s) { s.SetInt(c.key, c.stored); });
    const SaveData& r = Start();
    const int read = std::string(c.key) == "WaterColor" ? r.waterColor
                     : std::string(c.key) == "GraphicLevel" ? r.graphicLevel : r.defaultSkin;
    EXPECT_EQ(read, c.read) << c.key << " " << c.stored;
    const auto errors = ErrorLines();
    // Equal values mean the setting was in range and loading must stay silent. Otherwise there
    // must be exactly one error, and find returning 0 means it begins with the expected words,
    // such as "Save data: WaterColor 99 is outside".
    if (c.read == c.stored) {
      EXPECT_TRUE(errors.empty()) << c.key << " " << c.stored;
    } else {
      ASSERT_EQ(errors.size(), 1u) << c.key << " " << c.stored;
      EXPECT_EQ(errors[0].find(std::string("Save data: ") + c.key + " " + std::to_string(c.stored) + " is outside"), 0u)
          << errors[0];
    }
  }
  // Level states other than the three codes read as locked.
  fs::remove_all(dataDir());
  // Slot 1 keeps its 2, while 7 and -3 read as 0 with one error each. Slot 0 is stored as 0 and
  // opened to 1 without a message, which is why only two errors are expected.
  Prepare([](KeyValueStore& s) { StoredArrays::WriteIntArray(s, "LevelsData", With(std::vector<int>(60, 0), {{1, 2}, {2, 7}, {5, -3}})); });
  const SaveData& r = Start();
  EXPECT_EQ(r.levelsData, With(std::vector<int>(60, 0), {{0, 1}, {1, 2}}));
  EXPECT_EQ(ErrorLines().size(), 2u);
}

TEST_F(SaveDataTest, AStoreFileThatIsNotSqliteIsMovedAsideAndDefaultsLoad) {
  fs::create_directories(dataDir());
  // The folder has to exist already, since ofstream creates files but no directories. The
  // temporary stream closes at the end of the statement, so the text is in the file before Start.
  std::ofstream(dataDir() / "store.sqlite3") << "SQLite format 2\nnot really";
  const SaveData& r = Start();
  EXPECT_EQ(r.levelsTime, std::vector<int>(60, 999));
  EXPECT_EQ(r.graphicLevel, 1);
  const auto errors = ErrorLines();
  ASSERT_EQ(errors.size(), 1u);
  // Only the beginning of the new name is compared, because what follows ".bad-" is not fixed
  // here.
  EXPECT_NE(errors[0].find("moved it to " + (dataDir() / "store.sqlite3.bad-").string()), std::string::npos)
      << errors[0];
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dataDir())) aside += e.path().filename().string().find(".bad-") != std::string::npos;
  EXPECT_EQ(aside, 1);
}

// A field added to the record's description should be added to this list too, since the test looks
// only for the names given and ignores extra ones.
TEST_F(SaveDataTest, TheDumpShowsEveryField) {
  const nlohmann::json d = platform::DescribeComponent(Start());
  for (const char* field : {"skinAssigner", "fixedJoy", "skinList", "totalCoins", "defaultSkin", "eRunsCompleted",
                            "mRunsCompleted", "tRunsCompleted", "levelsCompleted", "totalJumps", "totalCandies",
                            "totalDeaths", "totalRevives", "graphicLevel", "waterColor", "gameMode", "bestTime",
                            "levelsData", "levelsDeaths", "levelsGreenCoins", "levelsTime", "levelsStars",
                            "levelsSkulls", "isPlaying", "currentLevel", "titleName", "assistMode", "colorBlindWater"}) {
    EXPECT_TRUE(d.contains(field)) << field;
  }
  EXPECT_EQ(d["skinList"].size(), 29u);
  EXPECT_EQ(d["skinList"][0], true);
  EXPECT_EQ(d["levelsTime"][59], 999);
}

}  // namespace

namespace {

// The headless runner with --data-dir: a script saves the record and the dump shows the store.
TEST(SaveDataInRunner, TheDumpShowsTheStoreAsLastFlushed) {
  // Done by hand because this test uses no EngineTest fixture: the runner's session brings its own
  // engine.
  platform::Log::SetEcho(false);
  testsupport::TempDir temp;
  const fs::path scene = temp.Write("scene.json", kOneRecord);
  // Two entries share the time 0.1 and rely on their order in the list, set before Save. The 43
  // set afterwards is never saved, so the last dumps can tell the store (42) from the live record
  // (43).
  const fs::path script = temp.Write("script.json", R"([
    {"at": 0.0, "dump": "before"},
    {"at": 0.1, "set": {"ref": "DataManager", "component": "SaveData", "field": "totalCoins", "value": 42}},
    {"at": 0.1, "call": {"ref": "DataManager", "component": "SaveData", "method": "Save"}},
    {"at": 0.2, "set": {"ref": "DataManager", "component": "SaveData", "field": "totalCoins", "value": 43}},
    {"at": 0.3, "dump": "after"}])");
  const fs::path dump = temp.path() / "dump.jsonl";
  const fs::path data = temp.path() / "player";
  // The run lasts 0.4 seconds so that the script's last entry, at 0.3, still falls inside it.
  platform::RunnerOptions options = platform::ParseCommandLine(
      {"--headless", "--assets", temp.path().string(), "--scene-file", scene.string(), "--data-dir", data.string(),
       "--script", script.string(), "--dump", dump.string(), "--seconds", "0.4"});
  {
    // The session ends with this block, before the dump and the store file are looked at.
    platform::RunSession session(options);
    ASSERT_EQ(platform::RunHeadless(session), 0);
  }
  EXPECT_TRUE(fs::exists(data / "store.sqlite3"));
  std::ifstream in(dump);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  // The script asks for two dumps; the runner adds a third line, which is only counted here.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["store"], nlohmann::json::object());
  const nlohmann::json& store = lines[1]["store"];
  EXPECT_EQ(store["TotalCoins"], 42);
  EXPECT_EQ(store["BestTime"], 0.0);
  EXPECT_EQ(store["LevelsTime"], game::StoredArrays::EncodeIntArray(std::vector<int>(60, 999)));
  EXPECT_EQ(lines[1]["objects"][0]["components"][0]["totalCoins"], 43);
}

}  // namespace
