// The level in play, headless: the CPU cost of one frame (fixed steps, game code, bookkeeping)
// against the same scene with the game's components switched off, and as a share of a 60 Hz
// frame (budget_share); then a one-minute scripted run, as a multiple of real time.
#include "BenchRatio.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Joystick.h"
#include "run/Manager.h"
#include "water/Water.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kBudgetMs = 1000.0 / 60.0;

std::filesystem::path TempData() {
  return std::filesystem::temp_directory_path() / "tideclimb-bench-level";
}

std::unique_ptr<platform::RunSession> StartLevel(const std::string& script = "", double seconds = -1.0) {
  std::vector<std::string> args = {"--headless", "--level", "0", "--data-dir", TempData().string()};
  if (!script.empty()) args.insert(args.end(), {"--script", script});
  if (seconds > 0) args.insert(args.end(), {"--seconds", std::to_string(seconds)});
  return std::make_unique<platform::RunSession>(platform::ParseCommandLine(args));
}

// Keeps the run going: the character paces its start platform, the clock and the water are held.
void KeepInPlay(platform::Engine& e, int frame) {
  if (auto* stick = platform::Joystick::InUse(e)) stick->SetScriptedInput({(frame / 40) % 2 ? 0.3f : -0.3f, 0.0f});
  if (auto* m = e.Find("Manager")) m->GetComponent<game::Manager>()->timer = 60.0f;
  if (auto* w = e.Find("Water")) w->GetComponent<game::Water>()->moveSpeed = 0.0f;
}

void LevelFrame(benchmark::State& state, bool gameCode) {
  platform::Log::SetEcho(false);
  auto session = StartLevel();
  platform::Engine& e = session->engine();
  for (int i = 0; i < 10; ++i) session->Step(kFrame);
  if (!gameCode) {
    for (const auto& o : e.objects()) {
      for (const auto& c : o->components()) {
        // Game classes live in namespace game: their mangled names start "N4game".
        if (std::string(typeid(*c).name()).rfind("N4game", 0) == 0) c->SetEnabled(false);
      }
    }
  }
  int frame = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    KeepInPlay(e, frame++);
    session->Step(kFrame);
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  state.counters["budget_share"] = ms / static_cast<double>(state.iterations()) / kBudgetMs;
}

void BM_LevelFrame(benchmark::State& state) { LevelFrame(state, true); }
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelFrameWithoutGameCode(benchmark::State& state) { LevelFrame(state, false); }
BENCHMARK(BM_LevelFrameWithoutGameCode)->Unit(benchmark::kMicrosecond);

// One minute of game (the first course climbed, then the finish screen until the minute is up);
// the counter is a minute of real time over the wall time the run took.
void BM_ScriptedMinute(benchmark::State& state) {
  platform::Log::SetEcho(false);
  const std::string script = std::string(TC_SOURCE_DIR) + "/tests/run/scripts/climb_first_course.json";
  double wall = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto session = StartLevel(script, 60.0);
    platform::RunHeadless(*session);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["times_real_time"] = 60.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_ScriptedMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return tcbench::RunWithRatios(argc, argv, {{"BM_LevelFrame", "BM_LevelFrameWithoutGameCode"}});
}
