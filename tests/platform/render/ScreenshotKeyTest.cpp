// Where F12's pictures go, from the desktop's settings as a player's session has them, and
// what they are called.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>

#include "platform/render/ScreenshotKey.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::ScreenshotKey;

// Each row sets up the variable and the file afresh, then compares the folder returned with the
// expected one. An absolute variable wins over the file, as the second row shows: both are given
// and /srv/pics is the answer.
TEST(ScreenshotKeyTest, ThePicturesFolderFromTheEnvironmentThenUserDirsElseTheDataFolder) {
  testsupport::TempDir temp;
  const fs::path home = temp.path() / "home";
  const fs::path data = temp.path() / "data";
  const struct {
    const char* pictures;  // XDG_PICTURES_DIR; null: unset
    const char* userDirs;  // the lines of ~/.config/user-dirs.dirs; null: no file
    // The test creates none of these folders, so the answer can't depend on their existing.
    fs::path expected;
  } rows[] = {
      {"/srv/pics", nullptr, "/srv/pics/Tideclimb"},
      {"/srv/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/srv/pics/Tideclimb"},
      {nullptr, "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home / "Bilder/Tideclimb"},
      {nullptr, "XDG_PICTURES_DIR=\"/media/photos/My \\\"Shots\\\"\"\n", "/media/photos/My \"Shots\"/Tideclimb"},
      // a relative value is no folder; "$HOME/" is how the file switches a folder off
      {"pics", "XDG_PICTURES_DIR=\"$HOME/Imagens\"\n", home / "Imagens/Tideclimb"},
      {nullptr, "XDG_PICTURES_DIR=\"$HOME/\"\n", data / "screenshots"},
      {nullptr, "XDG_PICTURES_DIR=\"Pictures\"\n", data / "screenshots"},
      {nullptr, "# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", data / "screenshots"},
      {nullptr, "XDG_PICTURES_DIR=\"$HOME/Pictures\n", data / "screenshots"},
      {nullptr, nullptr, data / "screenshots"},
      {"", nullptr, data / "screenshots"},
  };
  // The rows' $HOME must expand to the same folder the expected paths are built from.
  const testsupport::ScopedEnv homeEnv("HOME", home.string());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.userDirs ? row.userDirs : "no user-dirs.dirs");
    // Wiped for every row, or a row without a file would read the one left by the row before.
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    if (row.userDirs) std::ofstream(home / ".config/user-dirs.dirs") << row.userDirs;
    // Empty counts as unset here: the file is still looked for under home's .config.
    const testsupport::ScopedEnv config("XDG_CONFIG_HOME", "");
    std::optional<testsupport::ScopedEnv> pictures;
    if (row.pictures) pictures.emplace("XDG_PICTURES_DIR", row.pictures);
    // A value inherited from the session running the tests would win over the row's file.
    if (!row.pictures) ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(ScreenshotKey::Folder(data), row.expected) << (row.pictures ? row.pictures : "unset");
  }
  // XDG_CONFIG_HOME moves the file.
  fs::create_directories(temp.path() / "config");
  std::ofstream(temp.path() / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
  // The last row left no file under home, so Fotos can only come from the moved one. $HOME in it
  // still means home, not the config folder.
  const testsupport::ScopedEnv config("XDG_CONFIG_HOME", (temp.path() / "config").string());
  EXPECT_EQ(ScreenshotKey::Folder(data), home / "Fotos/Tideclimb");
}

TEST(ScreenshotKeyTest, NamedByLocalDateAndTimeNeverOverwritten) {
  testsupport::TempDir temp;
  const testsupport::ScopedEnv tz("TZ", "UTC");
  // Makes the C library take up the new TZ, so the expected names hold on a machine in any zone.
  tzset();
  const std::time_t at = 1830665550;  // 2028-01-05 06:12:30 UTC
  EXPECT_EQ(ScreenshotKey::NextFile(temp.path(), at), temp.path() / "Tideclimb_2028-01-05_06-12-30.png");
  // Only the name being taken matters, so the content need not be a picture.
  std::ofstream(temp.path() / "Tideclimb_2028-01-05_06-12-30.png") << "x";
  EXPECT_EQ(ScreenshotKey::NextFile(temp.path(), at), temp.path() / "Tideclimb_2028-01-05_06-12-30_2.png");
  std::ofstream(temp.path() / "Tideclimb_2028-01-05_06-12-30_2.png") << "x";
  // The count starts at 2 and goes on past each name taken.
  EXPECT_EQ(ScreenshotKey::NextFile(temp.path(), at), temp.path() / "Tideclimb_2028-01-05_06-12-30_3.png");
  // A second later the plain name is free again, so no number is added.
  EXPECT_EQ(ScreenshotKey::NextFile(temp.path(), at + 1), temp.path() / "Tideclimb_2028-01-05_06-12-31.png");
}

}  // namespace
