// Every course the level scene lists is finishable with every medal: its author run, replayed
// in the real game through the player's stick and jump key, reaches the finish in time with no
// death, the star coin and the three green coins, and the water (or the level's other threat)
// comes within 6 units of the character at least once. The run must not depend on exact
// timing: it is replayed started a few frames late and at 30 frames a second as well.
//
// CTest runs one course per entry (TC_COURSE names it); without it every course runs. An author
// run beside a course no level lists yet (a course waiting for its slot) is replayed in slot 0
// and proves the same but the medals, which its slot will set.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "CourseReplay.h"
#include "platform/core/Log.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = TC_ASSETS_DIR;
constexpr float kThreatDistance = 6.0f;

std::vector<levels::Course> CoursesToRun() {
  const auto listed = levels::ListedCourses(kAssets);
  const char* only = std::getenv("TC_COURSE");
  if (!only || !*only) return listed;
  std::vector<levels::Course> out;
  for (const auto& c : listed) {
    if (c.name == only) out.push_back(c);
  }
  return out.empty() ? levels::UnlistedCourse(kAssets, only) : out;
}

struct Variant {
  const char* name;
  levels::ReplayOptions options;
};

const Variant kVariants[] = {
    {"as written", {0.5, 1.0 / 60.0}},
    {"started four frames late", {0.5 + 4.0 / 60.0, 1.0 / 60.0}},
    {"at 30 frames a second", {0.5, 1.0 / 30.0}},
};

std::string Describe(const levels::Replay& r) {
  std::string s = "route " + r.routeState + ", finished " + std::to_string(r.finished) + ", deaths " +
                  std::to_string(r.deaths) + ", star " + std::to_string(r.starCoin) + ", green coins " +
                  std::to_string(r.greenCoins) + ", time left " + std::to_string(r.timeLeft) + ", dump " +
                  r.dump.string();
  if (!r.stuck.is_null()) s += "\nstuck: " + r.stuck.dump();
  for (const auto& e : r.errors) s += "\nerror: " + e;
  return s;
}

// The cells of the README's level table row of a slot:
// | slot | title | zone | time limit | author time | closest water | ... |
std::vector<std::string> ReadmeRow(int slot) {
  std::ifstream in(fs::path(TC_SOURCE_DIR) / "README.md");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| " + std::to_string(slot) + " |", 0) != 0) continue;
    std::vector<std::string> cells;
    std::stringstream row(line.substr(1));
    for (std::string cell; std::getline(row, cell, '|');) {
      const auto first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
  }
  return {};
}

class AuthorRun : public ::testing::Test {
 protected:
  void SetUp() override { platform::Log::SetEcho(false); }
  fs::path Dump(const levels::Course& course, std::size_t variant) {
    const fs::path dir = fs::path(TC_AUTHOR_RUN_DIR);
    fs::create_directories(dir);
    return dir / (course.name + "." + std::to_string(variant) + ".jsonl");
  }
};

TEST_F(AuthorRun, EveryListedCourseHasOne) {
  const auto listed = levels::ListedCourses(kAssets);
  ASSERT_FALSE(listed.empty());
  for (const auto& course : listed) {
    EXPECT_TRUE(fs::exists(kAssets / course.RouteFile())) << course.file << " has no " << course.RouteFile();
  }
}

// The replay is the author's run as written: the assist options of whoever runs it (a slower
// game speed, the ledge grace) play no part.
TEST_F(AuthorRun, IsPlayedAtFullSpeedWhateverThePlayerSet) {
  testsupport::TempDir temp;
  temp.Write("tideclimb/settings.json", R"({"assist": {"gameSpeed": 50, "ledgeGrace": true}})");
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string kept = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", temp.path().c_str(), 1);
  const auto listed = levels::ListedCourses(kAssets);
  ASSERT_FALSE(listed.empty());
  const levels::Replay r = levels::ReplayCourse(listed.front(), kVariants[0].options, temp.path() / "run.jsonl",
                                                temp.path() / "data");
  if (old) {
    ::setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  EXPECT_TRUE(r.finished) << Describe(r);
  const auto row = ReadmeRow(listed.front().slot);
  ASSERT_GE(row.size(), 6u);
  EXPECT_NEAR(std::stod(row[4]), r.finishTime, 1.0) << "the author time at full speed";
}

TEST_F(AuthorRun, FinishesWithEveryMedalAndTheThreatClose) {
  const auto courses = CoursesToRun();
  ASSERT_FALSE(courses.empty()) << "no course " << std::getenv("TC_COURSE") << " with an author run";
  for (const auto& course : courses) {
    for (std::size_t v = 0; v < std::size(kVariants); ++v) {
      SCOPED_TRACE(course.name + ", " + kVariants[v].name);
      const fs::path data = fs::path(TC_AUTHOR_RUN_DIR) / (course.name + "." + std::to_string(v) + ".data");
      fs::remove_all(data);
      const levels::Replay r = levels::ReplayCourse(course, kVariants[v].options, Dump(course, v), data);
      fs::remove_all(data);
      const std::string what = Describe(r);
      EXPECT_TRUE(r.routeState == "done" || r.routeState == "held") << what;
      EXPECT_TRUE(r.finished) << what;
      EXPECT_FALSE(r.timedOut) << what;
      EXPECT_GT(r.timeLeft, 0.0f) << what;
      EXPECT_EQ(r.deaths, 0) << what;
      EXPECT_TRUE(r.skullMedal) << what;
      ASSERT_FALSE(r.firstWatched.empty()) << what;
      ASSERT_TRUE(r.closest.count(r.firstWatched)) << what;
      EXPECT_LT(r.closest.at(r.firstWatched), kThreatDistance) << r.firstWatched << " never came close: " << what;
      EXPECT_TRUE(r.errors.empty()) << what;
      if (!course.listed) continue;
      EXPECT_TRUE(r.starCoin) << what;
      EXPECT_TRUE(r.starMedal) << what;
      EXPECT_EQ(r.greenCoins, 3) << what;
      if (v != 0) continue;
      // The README's level table shows this run.
      const auto row = ReadmeRow(course.slot);
      ASSERT_GE(row.size(), 6u) << "README.md has no level table row for slot " << course.slot
                                << "; run `make levels`";
      EXPECT_NEAR(std::stod(row[4]), r.finishTime, 1.0) << "README author time of slot " << course.slot;
      EXPECT_NEAR(std::stod(row[5]), r.closest.at(r.firstWatched), 0.3) << "README water distance of slot " << course.slot;
    }
  }
}

}  // namespace
