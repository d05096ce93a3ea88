// The cost of saving the whole record and of loading it at start-up, each against raw SQLite
// doing the same file work: one transaction writing the same 23 entries with the same
// durability, and opening the file and reading every entry.
#include "BenchDir.h"
#include "BenchRatio.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "save/SaveData.h"

namespace {

namespace fs = std::filesystem;
using game::SaveData;

using tcbench::BenchDir;

// The record sits on an object named "DataManager", the name the callers look it up by. It belongs
// to the returned engine, so a reference to it is good only while that engine lives.
std::unique_ptr<platform::Engine> StartGame(const fs::path& dataDir) {
  platform::EngineConfig config;
  config.dataDir = dataDir;
  auto engine = std::make_unique<platform::Engine>(config);
  engine->CreateObject("DataManager").AddComponent<SaveData>();
  return engine;
}

// A record well into the game: every level slot and skin holds something.
void Play(SaveData& r) {
  // Slots 0 to 24 get 2 and the rest 0; times run from 40 to 99, deaths from 0 to 177, and stars
  // fall on the even slots.
  for (int i = 0; i < 60; ++i) {
    r.levelsData[i] = i < 25 ? 2 : 0;
    r.levelsTime[i] = 40 + i;
    r.levelsDeaths[i] = i * 3;
    r.levelsGreenCoins[i] = i % 4;
    r.levelsStars[i] = i % 2 == 0;
  }
  for (std::size_t k = 0; k < r.skinList.size(); ++k) r.skinList[k] = k % 3 == 0;
  r.totalCoins = 123456;
}

void BM_RecordSave(benchmark::State& state) {
  platform::Log::SetEcho(false);
  // Declared before the engine, so it is destroyed after it: the folder goes only once the engine
  // has let go of it.
  BenchDir dir;
  auto engine = StartGame(dir.path());
  SaveData& record = *engine->Find("DataManager")->GetComponent<SaveData>();
  Play(record);
  for (auto _ : state) {
    // One field moves on before each save, so no two saves write the same record.
    ++record.totalJumps;
    record.Save();
  }
}
BENCHMARK(BM_RecordSave)->Unit(benchmark::kMicrosecond);

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void BM_RawSqliteSave(benchmark::State& state) {
  platform::Log::SetEcho(false);
  BenchDir dir;
  // The record's own entries, so both sides write the same bytes.
  platform::StoreEntries entries;
  {
    // This engine lives only inside the block and keeps its files in a subfolder; the entries
    // outlast it for the timed loop.
    auto engine = StartGame(dir.path() / "record");
    SaveData& record = *engine->Find("DataManager")->GetComponent<SaveData>();
    Play(record);
    record.Save();
    entries = engine->System<platform::KeyValueStore>().flushed();
  }
  sqlite3* db = nullptr;
  sqlite3_open((dir.path() / "raw.sqlite3").c_str(), &db);
  Exec(db, "PRAGMA journal_mode=DELETE");
  Exec(db, "PRAGMA synchronous=FULL");
  Exec(db, "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)");
  sqlite3_stmt* insert = nullptr;
  // Compiled once, outside the timed loop; the loop only binds, steps and resets it.
  sqlite3_prepare_v2(db, "INSERT INTO entries(key, value) VALUES(?1, ?2)", -1, &insert, nullptr);
  for (auto _ : state) {
    // One transaction holds the delete and the inserts, so there is one commit to sync; without
    // it, 23 entries would cost 24 commits.
    Exec(db, "BEGIN IMMEDIATE");
    Exec(db, "DELETE FROM entries");
    for (const auto& [key, value] : entries) {
      // SQLITE_STATIC makes SQLite keep the pointer, not a copy: the entries must stay unchanged
      // until the step is done.
      sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_STATIC);
      if (const int* i = std::get_if<int>(&value)) sqlite3_bind_int(insert, 2, *i);
      else if (const float* f = std::get_if<float>(&value)) sqlite3_bind_double(insert, 2, *f);
      else sqlite3_bind_text(insert, 2, std::get<std::string>(value).c_str(), -1, SQLITE_STATIC);
      sqlite3_step(insert);
      // A stepped statement must be reset before it takes new bindings.
      sqlite3_reset(insert);
    }
    Exec(db, "COMMIT");
  }
  // Finalized first, because sqlite3_close refuses a connection that still has statements.
  sqlite3_finalize(insert);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteSave)->Unit(benchmark::kMicrosecond);

// The engine is destroyed on return, so the load benchmarks start from a file no engine holds.
void SaveOnce(const fs::path& dataDir) {
  auto engine = StartGame(dataDir);
  SaveData& record = *engine->Find("DataManager")->GetComponent<SaveData>();
  Play(record);
  record.Save();
}

void BM_RecordLoad(benchmark::State& state) {
  platform::Log::SetEcho(false);
  BenchDir dir;
  SaveOnce(dir.path());
  for (auto _ : state) {
    // The engine is built and torn down within the iteration, so both are timed, as the raw side
    // times its open and close.
    auto engine = StartGame(dir.path());
    benchmark::DoNotOptimize(engine->Find("DataManager")->GetComponent<SaveData>()->levelsTime.data());
  }
}
BENCHMARK(BM_RecordLoad)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteLoad(benchmark::State& state) {
  platform::Log::SetEcho(false);
  BenchDir dir;
  SaveOnce(dir.path());
  const std::string file = (dir.path() / platform::KeyValueStore::kFileName).string();
  for (auto _ : state) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &select, nullptr);
    // Asking for the byte count has SQLite turn a number into text: 42 counts as 2.
    std::size_t bytes = 0;
    while (sqlite3_step(select) == SQLITE_ROW) bytes += static_cast<std::size_t>(sqlite3_column_bytes(select, 1));
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(select);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_RawSqliteLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The names must match the reported ones exactly, or the pair prints no ratio.
  return tcbench::RunWithRatios(argc, argv,
                                {{"BM_RecordSave", "BM_RawSqliteSave"}, {"BM_RecordLoad", "BM_RawSqliteLoad"}});
}
