// The player's settings file in a temporary folder: where it lives, values written whole at once
// with what the game does not know kept, and bad or unreadable files kept as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/runner/Runner.h"
#include "platform/store/UserSettings.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::UserSettings;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Errors() {
  std::vector<std::string> out;
  for (const auto& e : platform::Log::Captured()) {
    if (e.level == platform::LogLevel::Error) out.push_back(e.text);
  }
  return out;
}

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 0777;
}

ino_t InodeOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_ino;
}

class UserSettingsTest : public ::testing::Test {
 protected:
  UserSettingsTest() {
    platform::Log::SetEcho(false);
    platform::Log::ClearCaptured();
  }
  ~UserSettingsTest() override { platform::Log::ClearCaptured(); }
  testsupport::TempDir temp;
};

// Sets an environment variable for the length of a test, or unsets it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(UserSettingsTest, TheFolderIsXdgConfigHomeElseDotConfigElseTheOneGiven) {
  const struct {
    const char* xdg;
    const char* home;
    const char* dir;
  } cases[] = {{"/x/conf", "/home/p", "/x/conf/tideclimb"},
               {"", "/home/p", "/home/p/.config/tideclimb"},
               {nullptr, "/home/p", "/home/p/.config/tideclimb"},
               {nullptr, nullptr, ".tideclimb"}};
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(platform::DefaultConfigDir(), fs::path(c.dir)) << (c.xdg ? c.xdg : "(unset)");
  }
  ScopedEnv xdg("XDG_CONFIG_HOME", (temp.path() / "xdg").c_str());
  const fs::path given = temp.path() / "given";
  // An empty scene in a folder of its own: no game is needed to see where the file goes.
  const fs::path scene = temp.Write("assets/scenes/empty.json", R"({"objects": []})");
  const std::vector<std::string> args = {"--headless", "--data-dir", (temp.path() / "data").string(), "--assets",
                                         (temp.path() / "assets").string(), "--scene-file", scene.string()};
  std::vector<std::string> withFolder = args;
  withFolder.insert(withFolder.end(), {"--config-dir", given.string()});
  platform::RunSession givenSession(platform::ParseCommandLine(withFolder));
  EXPECT_EQ(givenSession.engine().System<UserSettings>().file(), given / "settings.json");
  platform::RunSession plain(platform::ParseCommandLine(args));
  EXPECT_EQ(plain.engine().System<UserSettings>().file(), temp.path() / "xdg/tideclimb/settings.json");
}

TEST_F(UserSettingsTest, AChangedValueIsWrittenWholeAtOnceAndTheRestIsKept) {
  // No folder yet: it is made for the owner only, the file too, and nothing else is left there.
  const fs::path fresh = temp.path() / "a/b";
  UserSettings first(fresh);
  EXPECT_EQ(first.Find("assist", "gameSpeed"), nullptr);
  EXPECT_FALSE(fs::exists(fresh));
  ASSERT_TRUE(first.Set("assist", "gameSpeed", 80));
  EXPECT_EQ(json::parse(ReadAll(fresh / "settings.json")), json::parse(R"({"assist": {"gameSpeed": 80}})"));
  EXPECT_EQ(ModeOf(fresh), 0700u);
  EXPECT_EQ(ModeOf(fresh / "settings.json"), 0600u);
  EXPECT_EQ(FilesIn(fresh), std::vector<std::string>{"settings.json"});

  // Sections and values the game does not know stay as they were.
  const fs::path file = temp.Write("c/settings.json", R"({"window": {"size": [800, 600]}, "assist": {"future": "x"}})");
  UserSettings second(file.parent_path());
  ASSERT_TRUE(second.Set("assist", "ledgeGrace", true));
  EXPECT_EQ(json::parse(ReadAll(file)),
            json::parse(R"({"window": {"size": [800, 600]}, "assist": {"future": "x", "ledgeGrace": true}})"));
  ASSERT_NE(second.Find("window", "size"), nullptr);
  EXPECT_EQ(*second.Find("window", "size"), json::parse("[800, 600]"));

  // The same value again writes nothing; another takes the old file's place in one rename.
  const ino_t before = InodeOf(file);
  ASSERT_TRUE(second.Set("assist", "ledgeGrace", true));
  EXPECT_EQ(InodeOf(file), before);
  ASSERT_TRUE(second.Set("assist", "ledgeGrace", false));
  EXPECT_NE(InodeOf(file), before);
  EXPECT_EQ(FilesIn(file.parent_path()), std::vector<std::string>{"settings.json"});
  EXPECT_EQ(UserSettings(file.parent_path()).values(), second.values());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(UserSettingsTest, AFileThatIsNotSettingsIsMovedAsideWholeAndTheDefaultsStart) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {{R"({"assist": {"gameSpeed": 80})", "parse error"},
               {"", "parse error"},
               {"[1, 2]", "it holds array, not an object of sections"},
               {R"({"assist": 80})", "its section \"assist\" is number, not an object"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform::Log::ClearCaptured();
    testsupport::TempDir dir;
    const fs::path file = dir.Write("settings.json", c.text);
    UserSettings settings(dir.path());
    EXPECT_TRUE(settings.values().empty());
    EXPECT_TRUE(settings.writable());
    const std::vector<std::string> names = FilesIn(dir.path());
    ASSERT_EQ(names.size(), 1u);
    ASSERT_EQ(names[0].rfind("settings.json.bad-", 0), 0u) << names[0];
    EXPECT_EQ(ReadAll(dir.path() / names[0]), c.text);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Settings file " + file.string() + " is not usable ("), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("moved it to " + (dir.path() / names[0]).string() + " and started from the defaults"),
              std::string::npos)
        << errors[0];
    // The next change starts a good file beside the one kept aside.
    ASSERT_TRUE(settings.Set("assist", "gameSpeed", 60));
    EXPECT_EQ(json::parse(ReadAll(file)), json::parse(R"({"assist": {"gameSpeed": 60}})"));
    EXPECT_EQ(ReadAll(dir.path() / names[0]), c.text);
  }
}

// A file in the way that cannot be read (here a folder by the file's name) is moved aside whole,
// as a damaged one is, and the settings start a good file in its place; a write that cannot be
// made keeps the value in memory for the session and says so.
TEST_F(UserSettingsTest, WhatCannotBeReadIsMovedAsideAndWhatCannotBeWrittenSaysSo) {
  const fs::path blocked = temp.path() / "blocked";
  temp.Write("blocked/settings.json/keep.txt", "mine");
  UserSettings unreadable(blocked);
  EXPECT_TRUE(unreadable.writable());
  EXPECT_TRUE(unreadable.values().empty());
  const std::vector<std::string> names = FilesIn(blocked);
  ASSERT_EQ(names.size(), 1u);
  ASSERT_EQ(names[0].rfind("settings.json.bad-", 0), 0u) << names[0];
  EXPECT_EQ(ReadAll(blocked / names[0] / "keep.txt"), "mine");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Settings file " + (blocked / "settings.json").string() +
                                                " is not usable (it cannot be read); moved it to " +
                                                (blocked / names[0]).string() + " and started from the defaults"}));
  ASSERT_TRUE(unreadable.Set("assist", "gameSpeed", 90));
  EXPECT_EQ(json::parse(ReadAll(blocked / "settings.json")), json::parse(R"({"assist": {"gameSpeed": 90}})"));
  EXPECT_EQ(ReadAll(blocked / names[0] / "keep.txt"), "mine");

  // A folder that cannot be made: a file stands where it would go.
  platform::Log::ClearCaptured();
  const fs::path notAFolder = temp.Write("plain", "x");
  UserSettings nowhere(notAFolder / "tideclimb");
  EXPECT_FALSE(nowhere.Set("assist", "ledgeGrace", true));
  EXPECT_EQ(*nowhere.Find("assist", "ledgeGrace"), true);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  const std::string file = (notAFolder / "tideclimb/settings.json").string();
  EXPECT_EQ(errors[0].rfind("Settings could not be written to " + file, 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("the file keeps what it had"), std::string::npos);
  EXPECT_EQ(ReadAll(notAFolder), "x");
}

}  // namespace
