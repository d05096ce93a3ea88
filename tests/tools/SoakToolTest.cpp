// The soak's runs and its report: a run of the random player through the real game replays frame
// for frame from its seed, and the report adds the runs up by course and names the worst one
// with the command that plays it again.
#include <filesystem>

#include <gtest/gtest.h>

#include "CourseReplay.h"
#include "SoakReport.h"
#include "SoakRun.h"
#include "platform/core/Log.h"
#include "support/EngineFixture.h"

namespace {

TEST(SoakRunTest, ARunReplaysFrameForFrameFromItsSeed) {
  platform::Log::SetEcho(false);
  const auto courses = levels::ListedCourses(TC_ASSETS_DIR);
  ASSERT_GE(courses.size(), 2u);
  const levels::Course& course = courses[1];
  testsupport::TempDir temp;
  const auto play = [&](std::uint32_t seed, const char* dir) {
    soak::SoakRun run(course, seed, temp.path() / dir);
    return run.Play(std::numeric_limits<double>::infinity(), 6000);
  };
  const soak::SoakResult first = play(7, "a");
  const soak::SoakResult again = play(7, "b");
  const soak::SoakResult other = play(8, "c");
  EXPECT_EQ(first.frames, 6000);
  EXPECT_DOUBLE_EQ(first.seconds, 100.0);
  EXPECT_GE(first.runs, 1);
  EXPECT_GT(first.deaths, 0) << "the player never died, so the run proves little";
  EXPECT_EQ(first.errors, 0) << first.firstError;
  EXPECT_EQ(again.ToJson(), first.ToJson());
  EXPECT_NE(other.ToJson(), first.ToJson());
}

soak::SoakResult Result(const char* course, std::uint32_t seed, int runs, int deaths, int falls, int errors,
                        double under = 0.0) {
  soak::SoakResult r;
  r.course = course;
  r.seed = seed;
  r.frames = 3600;
  r.seconds = 60.0;
  r.runs = runs;
  r.deaths = deaths;
  r.falls = falls;
  r.errors = errors;
  r.longestUnder = under;
  if (errors > 0) {
    r.firstErrorFrame = 1200;
    r.firstError = "frame 1200: something broke";
  }
  return r;
}

TEST(SoakReportTest, TheTableAddsUpByCourseAndTheWorstRunComesWithItsReplay) {
  const soak::SoakReport report({Result("FirstClimb", 1, 3, 10, 2, 0, 0.5), Result("FirstClimb", 2, 2, 4, 1, 0, 0.75),
                                 Result("ShellStairs", 1, 1, 7, 0, 0)});
  EXPECT_EQ(report.Table(),
            "| Course | Seeds | Runs | Frames | Play (s) | Deaths | Falls | Errors |\n"
            "|---|---|---|---|---|---|---|---|\n"
            "| FirstClimb | 2 | 5 | 7200 | 120 | 14 | 3 | 0 |\n"
            "| ShellStairs | 1 | 1 | 3600 | 60 | 7 | 0 | 0 |\n"
            "| all | 3 | 6 | 10800 | 180 | 21 | 3 | 0 |\n");
  // With no errors, the worst run is the one longest under the water or below its course.
  EXPECT_EQ(report.WorstCase("build-asan/tc_soak"),
            "worst: FirstClimb seed 2: no errors; at most 0.75 s under the water and 0.00 s below the course\n"
            "replay: build-asan/tc_soak --course FirstClimb --seed 2 --frames 3600\n");
  EXPECT_EQ(report.errors(), 0);
  // Errors come first; the replay goes a second past the first of them.
  const soak::SoakReport failing({Result("FirstClimb", 1, 3, 10, 2, 0, 2.0), Result("ShellStairs", 4, 1, 7, 0, 2)});
  EXPECT_EQ(failing.WorstCase("tc_soak"),
            "worst: ShellStairs seed 4: 2 errors, the first at frame 1200: something broke; at most 0.00 s under the "
            "water and 0.00 s below the course\n"
            "replay: tc_soak --course ShellStairs --seed 4 --frames 1260\n");
  EXPECT_EQ(failing.errors(), 2);
  EXPECT_EQ(soak::SoakReport({}).WorstCase("tc_soak"), "no runs\n");
}

}  // namespace
