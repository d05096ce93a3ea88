// tc_soak: every course the level scene lists, played with the seeded random player for a given
// number of seeds and minutes, each run in a process of its own (a sanitizer's report or a crash
// ends that run only and counts as its error), then a table of what happened and the worst run
// with the command that replays it.
//
//   tc_soak [--seeds N] [--minutes M] [--jobs J] [--course NAME]
//   tc_soak --course NAME --seed S [--frames F]        plays one run here and now (a replay)
//
// MINUTES is wall time per course: its N seeds share it, so each run plays M × 60 / N seconds of
// wall time, and the whole soak takes M minutes for every course, over J runs at a time. A run
// plays as many frames as its time allows; the frame count it reached replays it exactly.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "CourseReplay.h"
#include "SoakReport.h"
#include "SoakRun.h"
#include "platform/core/Log.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Options {
  int seeds = 4;
  double minutes = 1.0;
  int jobs = 1;
  std::string course;
  long seed = -1;
  long frames = 0;
  double runSeconds = 0.0;  // a child's wall time
  fs::path result;          // where a child writes its result
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
    const std::string v = argv[++i];
    if (a == "--seeds") o.seeds = std::stoi(v);
    else if (a == "--minutes") o.minutes = std::stod(v);
    else if (a == "--jobs") o.jobs = std::stoi(v);
    else if (a == "--course") o.course = v;
    else if (a == "--seed") o.seed = std::stol(v);
    else if (a == "--frames") o.frames = std::stol(v);
    else if (a == "--run-seconds") o.runSeconds = std::stod(v);
    else if (a == "--result") o.result = v;
    else throw std::invalid_argument("unknown option " + a);
  }
  if (o.seeds < 1 || o.jobs < 1 || !(o.minutes > 0.0) || o.frames < 0) {
    throw std::invalid_argument("--seeds and --jobs take 1 or more, --minutes a time above 0, --frames 0 or more");
  }
  return o;
}

std::vector<levels::Course> Courses(const std::string& only) {
  std::vector<levels::Course> out;
  for (const auto& c : levels::ListedCourses(TC_ASSETS_DIR)) {
    if (only.empty() || c.name == only) out.push_back(c);
  }
  if (out.empty()) throw std::invalid_argument(only.empty() ? "the level scene lists no course" : "no listed course " + only);
  return out;
}

soak::SoakResult PlayHere(const levels::Course& course, std::uint32_t seed, double wallSeconds, long frames,
                          const fs::path& dataDir) {
  fs::remove_all(dataDir);
  soak::SoakRun run(course, seed, dataDir);
  soak::SoakResult r = run.Play(wallSeconds, frames);
  fs::remove_all(dataDir);
  return r;
}

// One run in a process of its own, its output in `log`.
struct Child {
  pid_t pid = 0;
  levels::Course course;
  std::uint32_t seed = 0;
  fs::path result, log;
};

Child Spawn(const levels::Course& course, std::uint32_t seed, double seconds, const fs::path& work) {
  Child c{0, course, seed, work / (course.name + "-" + std::to_string(seed) + ".json"),
          work / (course.name + "-" + std::to_string(seed) + ".log")};
  const std::vector<std::string> args = {"tc_soak", "--course", course.name, "--seed", std::to_string(seed),
                                         "--run-seconds", std::to_string(seconds), "--result", c.result.string()};
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, c.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  const int failed = posix_spawn(&c.pid, "/proc/self/exe", &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed) throw std::runtime_error("cannot start a run: " + std::string(std::strerror(failed)));
  return c;
}

// The child's result, or the way it ended when it wrote none.
soak::SoakResult Collect(const Child& c, int status) {
  std::ifstream in(c.result);
  json j;
  if (in && (in >> j) && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    fs::remove(c.result);
    fs::remove(c.log);
    return soak::SoakResult::FromJson(j);
  }
  soak::SoakResult r = in && j.is_object() ? soak::SoakResult::FromJson(j) : soak::SoakResult{};
  r.course = c.course.name;
  r.slot = c.course.slot;
  r.seed = c.seed;
  ++r.errors;
  const std::string how = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                              : "exit status " + std::to_string(WEXITSTATUS(status));
  if (r.firstError.empty()) r.firstError = "the run ended with " + how + "; its output: " + c.log.string();
  return r;
}

int Soak(const Options& o, const std::string& program) {
  const auto courses = Courses(o.course);
  const double runSeconds = o.minutes * 60.0 / o.seeds;
  const int runs = static_cast<int>(courses.size()) * o.seeds;
  const double total = o.minutes * static_cast<double>(courses.size()) / o.jobs;
  std::printf("soak: %zu courses x %d seeds = %d runs of %.1f s each (%.3g min per course), %d at a time: about %.0f min\n",
              courses.size(), o.seeds, runs, runSeconds, o.minutes, o.jobs, std::ceil(total));
  const fs::path work = fs::absolute(fs::path(program).parent_path()) / "soak";
  fs::remove_all(work);
  fs::create_directories(work);
  std::deque<std::pair<levels::Course, std::uint32_t>> queue;
  for (const auto& c : courses) {
    for (int s = 1; s <= o.seeds; ++s) queue.emplace_back(c, static_cast<std::uint32_t>(s));
  }
  std::map<pid_t, Child> running;
  std::vector<soak::SoakResult> results;
  while (!queue.empty() || !running.empty()) {
    while (!queue.empty() && static_cast<int>(running.size()) < o.jobs) {
      Child c = Spawn(queue.front().first, queue.front().second, runSeconds, work);
      queue.pop_front();
      running.emplace(c.pid, c);
    }
    int status = 0;
    const pid_t done = waitpid(-1, &status, 0);
    if (done < 0) throw std::runtime_error("lost a run: " + std::string(std::strerror(errno)));
    const auto it = running.find(done);
    if (it == running.end()) continue;
    results.push_back(Collect(it->second, status));
    running.erase(it);
    const soak::SoakResult& r = results.back();
    std::printf("[%3zu/%d] %s seed %u: %d runs, %ld frames, %d deaths, %d falls, %d errors%s\n", results.size(), runs,
                r.course.c_str(), r.seed, r.runs, r.frames, r.deaths, r.falls, r.errors,
                r.errors ? (" (" + r.firstError + ")").c_str() : "");
    std::fflush(stdout);
  }
  const soak::SoakReport report(std::move(results));
  std::cout << "\n" << report.Table() << "\n" << report.WorstCase(program);
  return report.errors() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options o = Parse(argc, argv);
    if (o.seed < 0) return Soak(o, argv[0]);
    const levels::Course course = Courses(o.course).front();
    const auto seed = static_cast<std::uint32_t>(o.seed);
    const fs::path dataDir = fs::temp_directory_path() / ("tideclimb-soak-" + course.name + "-" + std::to_string(seed) + "-" +
                                                         std::to_string(getpid()));
    if (!o.result.empty()) {
      // A run of the soak's, in its own process: the game's log goes to the run's output.
      std::ofstream(o.result) << PlayHere(course, seed, o.runSeconds, 0, dataDir).ToJson().dump() << "\n";
      return 0;
    }
    // A replay shows the game's log as it goes.
    const soak::SoakResult r = PlayHere(course, seed, std::numeric_limits<double>::infinity(), o.frames, dataDir);
    const soak::SoakReport report({r});
    std::cout << report.Table() << "\n" << report.WorstCase(argv[0]);
    return r.errors == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "tc_soak: " << e.what() << "\n";
    return 2;
  }
}
