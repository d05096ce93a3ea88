// The game as a player gets it: the program and its assets copied together to a folder of their
// own (or into an installed tree), run from there with nothing of the source or build tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

struct Result {
  int status = -1;
  std::string output;
};

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs `args` with `program` from an empty folder and a home of its own, so that a name relative to the working folder
// finds nothing either. Under strace when `trace` is given: every file the run names goes there.
Result RunGame(const TempDir& temp, const fs::path& program, const std::string& args, const fs::path& trace = {}) {
  const fs::path elsewhere = temp.path() / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path out = temp.path() / "output.txt";
  // A player's own home, not the one the tests were started with (which may lie in the trees).
  const fs::path home = temp.path() / "home";
  std::string command = "cd " + Quoted(elsewhere) + " && ALSOFT_DRIVERS=null HOME=" + Quoted(home) +
                        " XDG_CONFIG_HOME=" + Quoted(home / ".config") + " XDG_DATA_HOME=" + Quoted(home / ".local/share") +
                        " ";
  // LeakSanitizer cannot work under ptrace: a sanitizer build's traced run leaves it out.
  if (!trace.empty()) command += "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=%file -o " + Quoted(trace) + " ";
  command += Quoted(program) + " " + args + " >" + Quoted(out) + " 2>&1";
  const int raw = std::system(command.c_str());
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// The program and the staged assets, laid out as `programDir`/tideclimb and `assetsDir`.
fs::path CopyGame(const fs::path& programDir, const fs::path& assetsDir) {
  fs::create_directories(programDir);
  fs::create_directories(assetsDir.parent_path());
  fs::copy_file(TC_GAME_PROGRAM, programDir / "tideclimb");
  fs::copy(TC_STAGED_ASSETS_DIR, assetsDir, fs::copy_options::recursive);
  return programDir / "tideclimb";
}

// The lines of a trace that name a file of the source or the build tree.
std::vector<std::string> TreePaths(const fs::path& trace) {
  std::vector<std::string> found;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    for (const char* tree : {TC_SOURCE_DIR "/", TC_BINARY_DIR "/", "/usr/share/fonts"}) {
      if (line.find(std::string("\"") + tree) != std::string::npos) found.push_back(line);
    }
  }
  return found;
}

std::string LastLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return last;
}

TEST(MovedCopy, ClimbsTheFirstLevelWithNothingOfTheTreesItWasBuiltIn) {
  TempDir temp;
  const fs::path game = CopyGame(temp.path() / "game", temp.path() / "game/assets");
  fs::copy_file(TC_SOURCE_DIR "/tests/run/scripts/climb_first_course.json", temp.path() / "climb.json");
  const fs::path trace = temp.path() / "trace.txt";
  const Result run = RunGame(temp, game,
                         "--headless --level 0 --course courses/FirstClimb.json --seconds 17 --script " + Quoted(temp.path() / "climb.json") +
                             " --dump " + Quoted(temp.path() / "dump.jsonl") + " --data-dir " +
                             Quoted(temp.path() / "data") + " --config-dir " + Quoted(temp.path() / "config"),
                         trace);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string last = LastLine(temp.path() / "dump.jsonl");
  EXPECT_NE(last.find("\"scene\":3"), std::string::npos);
  EXPECT_NE(last.find("\"runFinished\":true"), std::string::npos);
  EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("[warning]"), std::string::npos) << run.output;
  const std::vector<std::string> opened = TreePaths(trace);
  EXPECT_TRUE(opened.empty()) << opened.size() << " files of the trees or the system's fonts, first " << opened[0];
}

TEST(MovedCopy, FindsTheAssetsOfAnInstalledTree) {
  TempDir temp;
  const fs::path game = CopyGame(temp.path() / "usr/bin", temp.path() / "usr/share/tideclimb/assets");
  const Result check = RunGame(temp, game, "--check");
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_NE(check.output.find("files under " + (temp.path() / "usr/share/tideclimb/assets").string() + ": 0 problems"),
            std::string::npos)
      << check.output;
}

TEST(MovedCopy, WithoutAssetsOrTheirManifestSaysWhereItLooked) {
  TempDir temp;
  fs::create_directories(temp.path() / "bin");
  fs::copy_file(TC_GAME_PROGRAM, temp.path() / "bin/tideclimb");
  const std::string message = "no assets folder with its manifest beside the program (looked in " +
                              (temp.path() / "bin/assets").string() + " and " +
                              (temp.path() / "share/tideclimb/assets").string() + "); name one with --assets DIR";
  Result run = RunGame(temp, temp.path() / "bin/tideclimb", "--headless --seconds 1");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
  // A copy cut short: the scenes are there, the list the build wrote of them is not.
  fs::copy(TC_STAGED_ASSETS_DIR, temp.path() / "bin/assets", fs::copy_options::recursive);
  fs::remove(temp.path() / "bin/assets/manifest.json");
  run = RunGame(temp, temp.path() / "bin/tideclimb", "--check");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.output.find(message), std::string::npos) << run.output;
}

// In a window the texts are drawn, with the copy's own font and icons.
TEST(MovedCopyWindow, DrawsTheMainMenuWithTheCopysOwnFont) {
  TempDir temp;
  const fs::path game = CopyGame(temp.path() / "game", temp.path() / "game/assets");
  const fs::path trace = temp.path() / "trace.txt";
  const fs::path shot = fs::path(TC_BINARY_DIR) / "moved-copy-menu.png";
  const Result run = RunGame(temp, game,
                         "--scene 1 --seconds 2 --frame-dt 0.0166667 --screenshot " + Quoted(temp.path() / "menu.png") +
                             " --data-dir " + Quoted(temp.path() / "data") + " --config-dir " +
                             Quoted(temp.path() / "config"),
                         trace);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("Font"), std::string::npos) << run.output;
  std::error_code ec;
  fs::copy_file(temp.path() / "menu.png", shot, fs::copy_options::overwrite_existing, ec);
  ASSERT_GT(fs::file_size(temp.path() / "menu.png"), 10000u);
  std::ifstream in(trace);
  int fontsRead = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find((temp.path() / "game/assets/fonts/DejaVuSans").string()) != std::string::npos) ++fontsRead;
  }
  EXPECT_GT(fontsRead, 0);
  const std::vector<std::string> opened = TreePaths(trace);
  EXPECT_TRUE(opened.empty()) << opened.size() << " files of the trees or the system's fonts, first " << opened[0];
}

}  // namespace
