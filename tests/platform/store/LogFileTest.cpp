// The log file beside the save store: every line of the log as the terminal shows it, capped in
// size, never written through a link.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;
using platform::Log;

std::string Contents(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A game's store in `dataDir`, alive while `write` logs.
template <typename Write>
void WithGameStore(const fs::path& dataDir, Write write) {
  platform::EngineConfig config;
  config.dataDir = dataDir;
  platform::Engine engine(config);
  engine.System<KeyValueStore>();
  write();
}

TEST(LogFileTest, TheGamesStoreKeepsTheLogBesideItInTheTerminalsFormat) {
  testsupport::TempDir temp;
  WithGameStore(temp.path(), [] {
    Log::Info("Finish");
    Log::Error("Save store: left out Coins");
  });
  // Once the store is gone the file is closed: nothing more reaches it.
  Log::Warning("after the game");
  EXPECT_EQ(Contents(temp.path() / "tideclimb.log"), "[info] Finish\n[error] Save store: left out Coins\n");
  EXPECT_EQ(fs::status(temp.path() / "tideclimb.log").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // A store made by a tool for a folder of its own writes no log there.
  testsupport::TempDir other;
  {
    KeyValueStore store(other.path());
    Log::Info("tool");
  }
  EXPECT_FALSE(fs::exists(other.path() / "tideclimb.log"));
}

TEST(LogFileTest, AFullLogMovesAsideAndTheTwoStayUnderTwiceTheCap) {
  // "[info] next\n" is 12 bytes: a file that reaches the cap with it keeps it.
  struct Case {
    std::uintmax_t before;  // bytes already in the file
    bool movedAside;
  };
  for (const Case c : {Case{Log::kMaxFileBytes - 12, false}, Case{Log::kMaxFileBytes - 11, true},
                       Case{Log::kMaxFileBytes, true}}) {
    testsupport::TempDir temp;
    const fs::path file = temp.path() / "tideclimb.log";
    std::ofstream(file) << std::string(c.before, 'x');
    WithGameStore(temp.path(), [] { Log::Info("next"); });
    EXPECT_EQ(fs::exists(temp.path() / "tideclimb.log.1"), c.movedAside) << c.before;
    if (c.movedAside) {
      EXPECT_EQ(Contents(file), "[info] next\n");
      EXPECT_EQ(fs::file_size(temp.path() / "tideclimb.log.1"), c.before);
    } else {
      EXPECT_EQ(fs::file_size(file), Log::kMaxFileBytes);
    }
  }
}

TEST(LogFileTest, ALinkInPlaceOfTheLogIsNeverWrittenThrough) {
  testsupport::TempDir temp;
  const fs::path elsewhere = temp.Write("elsewhere.txt", "keep\n");
  fs::create_symlink(elsewhere, temp.path() / "tideclimb.log");
  Log::ClearCaptured();
  WithGameStore(temp.path(), [] { Log::Info("hello"); });
  EXPECT_EQ(Contents(elsewhere), "keep\n");
  EXPECT_TRUE(fs::is_symlink(temp.path() / "tideclimb.log"));
  ASSERT_FALSE(Log::Captured().empty());
  EXPECT_EQ(Log::Captured().front().text,
            "Log file " + (temp.path() / "tideclimb.log").string() + " cannot be written; the log goes to the terminal only");
}

}  // namespace
