// A child process saves the record in a loop and is killed at random moments, many times. After
// every kill the store must open as ours and hold exactly one complete save: every field from
// the same round, and never a round older than the last one the child saw finish.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"
#include "platform/store/KeyValueStore.h"
#include "save/SaveData.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using game::SaveData;

constexpr int kKills = 60;

// Round `g` of the child: every stored field is a function of g.
void Fill(SaveData& r, int g) {
  r.fixedJoy = g % 2 == 1;
  r.assistMode = g % 3 == 1;
  int k = 0;
  for (int* f : {&r.totalCoins, &r.defaultSkin, &r.eRunsCompleted, &r.mRunsCompleted, &r.tRunsCompleted,
                 &r.levelsCompleted, &r.totalJumps, &r.totalCandies, &r.totalDeaths, &r.totalRevives,
                 &r.graphicLevel, &r.waterColor, &r.gameMode}) {
    *f = g * 16 + k++;
  }
  // The indices stay in their ranges, or loading would reset them.
  r.defaultSkin = g % 29;
  r.graphicLevel = g % 3;
  r.waterColor = g % 5;
  for (std::size_t i = 0; i < r.skinList.size(); ++i) r.skinList[i] = i == 0 || (g >> (i % 8)) & 1;
  for (int i = 0; i < 60; ++i) {
    r.levelsData[i] = i == 0 ? 1 : (g + i) % 3;
    r.levelsDeaths[i] = g * 3 + i;
    r.levelsGreenCoins[i] = g - i;
    r.levelsTime[i] = g * 7 + i;
    r.levelsStars[i] = (g + i) % 2 == 0;
    r.levelsSkulls[i] = (g + i) % 3 == 0;
  }
}

std::unique_ptr<platform::Engine> StartGame(const fs::path& dataDir) {
  platform::EngineConfig config;
  config.dataDir = dataDir;
  auto engine = std::make_unique<platform::Engine>(config);
  engine->CreateObject("DataManager").AddComponent<SaveData>();
  return engine;
}

// The child: saves rounds first, first + 1, ... and reports each finished one on `out`.
[[noreturn]] void SaveForever(const fs::path& dataDir, int first, int out) {
  auto engine = StartGame(dataDir);
  SaveData& record = *SaveData::GetInstance();
  for (int g = first; g < first + 100000; ++g) {
    Fill(record, g);
    record.Save();
    if (::write(out, &g, sizeof g) != sizeof g) break;
  }
  ::_exit(0);
}

TEST(SaveCrash, AKilledSaveLeavesOneWholeSave) {
  platform::Log::SetEcho(false);
  testsupport::TempDir temp;
  const fs::path dataDir = temp.path() / "data";
  std::mt19937 random(12345);
  int lastFinished = -1;  // no save yet: the store is empty
  int journalsLeft = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeEnds[0]);
      SaveForever(dataDir, lastFinished + 1, pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    // Let a few saves finish (sometimes none), then kill at a random point of the next ones.
    const int waitFor = std::uniform_int_distribution<int>(0, 3)(random);
    int g = 0;
    for (int i = 0; i < waitFor && ::read(pipeEnds[0], &g, sizeof g) == sizeof g; ++i) lastFinished = g;
    ::usleep(std::uniform_int_distribution<useconds_t>(0, 1500)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    while (::read(pipeEnds[0], &g, sizeof g) == sizeof g) lastFinished = g;
    ::close(pipeEnds[0]);
    journalsLeft += fs::exists(dataDir / "store.sqlite3-journal");

    platform::Log::ClearCaptured();
    auto engine = StartGame(dataDir);
    EXPECT_TRUE(platform::Log::Captured().empty()) << platform::Log::Captured().front().text;
    SaveData& loaded = *SaveData::GetInstance();
    // An empty store is right only while no save has been seen to finish.
    if (engine->System<platform::KeyValueStore>().entries().empty()) {
      ASSERT_LT(lastFinished, 0) << "kill " << kill << ": a finished save was lost";
      continue;
    }
    // totalCoins names the round; the save may be the one in flight when the child died.
    const int round = loaded.totalCoins / 16;
    ASSERT_GE(round, lastFinished) << "kill " << kill;
    ASSERT_LE(round, lastFinished + 1) << "kill " << kill;
    // A record of the same round built in memory, compared field by field through its description.
    auto reference = StartGame(temp.path() / "reference");
    SaveData& whole = *reference->Find("DataManager")->GetComponent<SaveData>();
    ASSERT_NE(&whole, &loaded);
    Fill(whole, round);
    ASSERT_EQ(platform::DescribeComponent(loaded), platform::DescribeComponent(whole)) << "kill " << kill;
    lastFinished = round;
  }
  // How many kills landed inside a save (a journal left for the next start to roll back).
  RecordProperty("KillsInsideASave", journalsLeft);
  std::printf("%d of %d kills landed inside a save\n", journalsLeft, kKills);
  EXPECT_GE(lastFinished, 0);
}

}  // namespace
