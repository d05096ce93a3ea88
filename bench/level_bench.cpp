// The level in play, headless, with the character kept on its start platform for the whole run
// (it walks to and fro there; the clock and the water are held): the CPU cost of one frame
// (fixed steps with their contacts, game code, bookkeeping) against the same scene with the
// game's components switched off, and on generated courses of 10 and 100 times the platforms
// against the first course. Counters: the share of a 60 Hz frame, heap allocations a frame
// (operator new is counted in this program), and frames the character had to be put back
// (0 unless it left its platform). Then a one-minute scripted climb, as a multiple of real time,
// on the first course and on the 10× one.
#include "BenchRatio.h"
#include "GeneratedCourse.h"
#include "KeepInPlay.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Joystick.h"
#include "run/Manager.h"
#include "support/CountingNew.h"
#include "water/Water.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kBudgetMs = 1000.0 / 60.0;

std::filesystem::path TempData() { return std::filesystem::temp_directory_path() / "tideclimb-bench-level"; }

std::unique_ptr<platform::RunSession> StartLevel(int platforms, const std::string& script = "", double seconds = -1.0) {
  std::vector<std::string> args = {"--headless", "--level", "0", "--data-dir", TempData().string()};
  if (platforms > 1) args.insert(args.end(), {"--course", tcbench::GeneratedCourse(TC_SOURCE_DIR, platforms).string()});
  if (!script.empty()) args.insert(args.end(), {"--script", script});
  if (seconds > 0) args.insert(args.end(), {"--seconds", std::to_string(seconds)});
  return std::make_unique<platform::RunSession>(platform::ParseCommandLine(args));
}

void LevelFrame(benchmark::State& state, bool gameCode) {
  platform::Log::SetEcho(false);
  auto session = StartLevel(static_cast<int>(state.range(0)));
  platform::Engine& e = session->engine();
  for (int i = 0; i < 10; ++i) session->Step(kFrame);
  tcbench::KeepInPlay keep(e);
  if (!gameCode) {
    for (const auto& o : e.objects()) {
      for (const auto& c : o->components()) {
        // Game classes live in namespace game: their mangled names start "N4game".
        if (std::string(typeid(*c).name()).rfind("N4game", 0) == 0) c->SetEnabled(false);
      }
    }
  }
  int frame = 0;
  // Two seconds to settle: the first frames fill caches and lists.
  for (; frame < 120; ++frame) {
    keep.Frame(frame);
    session->Step(kFrame);
  }
  keep.putBack = 0;
  testsupport::gCountAllocations = true;
  const long allocationsBefore = testsupport::gAllocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    keep.Frame(frame++);
    session->Step(kFrame);
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double frames = static_cast<double>(state.iterations());
  state.counters["budget_share"] = ms / frames / kBudgetMs;
  state.counters["allocs_per_frame"] = static_cast<double>(testsupport::gAllocations.load() - allocationsBefore) / frames;
  state.counters["put_back"] = keep.putBack;
  state.counters["objects"] = static_cast<double>(e.objects().size());
}

void BM_LevelFrame(benchmark::State& state) { LevelFrame(state, true); }
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWithoutGameCode(benchmark::State& state) { LevelFrame(state, false); }
BENCHMARK(BM_LevelFrameWithoutGameCode)->Arg(1)->Unit(benchmark::kMicrosecond);

// One minute of game (the first course climbed, then the finish screen until the minute is up);
// the counter is a minute of real time over the wall time the run took.
void BM_ScriptedMinute(benchmark::State& state) {
  platform::Log::SetEcho(false);
  const std::string script = std::string(TC_SOURCE_DIR) + "/tests/run/scripts/climb_first_course.json";
  const int platforms = static_cast<int>(state.range(0));
  double wall = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto session = StartLevel(platforms, script, 60.0);
    platform::RunHeadless(*session);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["times_real_time"] = 60.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_ScriptedMinute)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return tcbench::RunWithRatios(argc, argv,
                                {{"BM_LevelFrame/1", "BM_LevelFrameWithoutGameCode/1"},
                                 {"BM_LevelFrame/10", "BM_LevelFrame/1"},
                                 {"BM_LevelFrame/100", "BM_LevelFrame/1"},
                                 {"BM_ScriptedMinute/10/iterations:3", "BM_ScriptedMinute/1/iterations:3"}});
}
