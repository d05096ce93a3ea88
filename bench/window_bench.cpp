// The level in play in a 1280x720 window on this machine's GL (Mesa's software renderer here),
// the character kept on its start platform, on the first course and on generated courses of 10
// and 100 times its platforms; the first course again with the character dying every 1.2 s, so
// that what a death shows is on screen most of the time; against a frame that only clears and
// shows the same window.
// Counters: frames a second, and the CPU time of the main thread a frame (the game's own work and
// the GL calls it makes; the rasteriser's threads are not counted).
// The fill rows play First Climb, Summit of Stars and the world map at each graphics level in a
// second window on desktop GL, whose queries count the fill (OpenGL ES has no such count; see
// FragmentCounter): `fragments` a frame the rasteriser set out to shade, `screens` that over the
// window's pixels, and `written`, the screenfuls that passed the depth test. For one-core figures:
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 2 env LP_NUM_THREADS=1 build/bench/bench_window
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "GeneratedCourse.h"
#include "KeepInPlay.h"
#include "platform/core/Log.h"
#include "platform/render/FragmentCounter.h"
#include "platform/render/Gl.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/runner/Runner.h"
#include "save/SaveData.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

platform::GlWindow& Window() {
  static platform::GlWindow window(platform::WindowSettings{"window bench", 1280, 720, false, false});
  return window;
}

platform::GlWindow& CountingWindow() {
  static platform::GlWindow window([] {
    platform::WindowSettings s{"window bench (fill)", 1280, 720, false, false};
    s.desktopGl = true;
    return s;
  }());
  return window;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void Report(benchmark::State& state, double cpuMs) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["main_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

// A session of the game on the options (its save store in the temporary folder's `data`),
// drawing 1280x720 into `window`.
std::unique_ptr<platform::RunSession> OpenIn(platform::GlWindow& window, std::vector<std::string> args, const char* data) {
  platform::Log::SetEcho(false);
  window.MakeCurrent();
  args.insert(args.end(), {"--data-dir", (std::filesystem::temp_directory_path() / data).string()});
  auto session = std::make_unique<platform::RunSession>(platform::ParseCommandLine(args));
  session->engine().SetScreenSize(1280, 720);
  session->engine().System<platform::Renderer>().Attach(window.shaderVersion());
  return session;
}

// Plays the level the options name in the window, held in play; `each` runs before every frame
// with its number.
void PlayInWindow(benchmark::State& state, std::vector<std::string> args,
                  const std::function<void(platform::Engine&, int)>& each = {}) {
  platform::GlWindow& window = Window();
  const auto owned = OpenIn(window, std::move(args), "tideclimb-bench-window");
  platform::RunSession& session = *owned;
  platform::Engine& e = session.engine();
  auto& renderer = e.System<platform::Renderer>();
  for (int i = 0; i < 10; ++i) session.Step(kFrame);
  tcbench::KeepInPlay keep(e);
  int frame = 0;
  // Every frame is finished and shown, warming up included: frames left queued would all be
  // drawn inside the first measured one.
  auto draw = [&] {
    keep.Frame(frame);
    if (each) each(e, frame);
    ++frame;
    session.Step(kFrame);
    platform::gl::Finish();
    window.Swap();
  };
  while (frame < 60) draw();
  const double cpuStart = ThreadCpuMs();
  for (auto _ : state) draw();
  Report(state, ThreadCpuMs() - cpuStart);
  state.counters["draw_calls"] = renderer.lastDrawCalls();
  state.counters["put_back"] = keep.putBack;
  renderer.Detach();
}

void BM_WindowLevel(benchmark::State& state) {
  const int platforms = static_cast<int>(state.range(0));
  std::vector<std::string> args = {"--level", "0"};
  if (platforms > 1) args.insert(args.end(), {"--course", tcbench::GeneratedCourse(TC_SOURCE_DIR, platforms).string()});
  PlayInWindow(state, args);
}

// The death sequence started every 72 frames where the character stands, as the water starts it.
void BM_WindowDeaths(benchmark::State& state) {
  PlayInWindow(state, {"--level", "0"}, [](platform::Engine& e, int frame) {
    if (frame % 72 != 0) return;
    auto& manager = e.Find("Manager")->RequireComponent<game::Manager>();
    e.Find("Water")->RequireComponent<game::Water>().StartRoutine(manager.PlayerDeath());
  });
}

// The fragments a frame shades in the scene the options name at a graphics level, averaged
// over a few seconds of play (the character held on its start platform in a level).
void CountFill(benchmark::State& state, std::vector<std::string> args) {
  platform::GlWindow& window = CountingWindow();
  const auto owned = OpenIn(window, std::move(args), "tideclimb-bench-window-fill");
  platform::RunSession& session = *owned;
  platform::Engine& e = session.engine();
  auto& renderer = e.System<platform::Renderer>();
  const int graphics = static_cast<int>(state.range(0));
  e.Find("DataManager")->RequireComponent<game::SaveData>().graphicLevel = graphics;
  platform::GameObject* manager = e.Find("Manager");
  if (manager) manager->RequireComponent<game::Manager>().EditGraphicSettings(static_cast<float>(graphics));
  std::optional<tcbench::KeepInPlay> keep;
  if (manager) keep.emplace(e);
  platform::FragmentCounter counter;
  if (!counter.available()) state.SkipWithError("this GL counts no fragments (no ARB_pipeline_statistics_query)");
  int frame = 0;
  auto step = [&] {
    if (keep) keep->Frame(frame);
    ++frame;
    session.Step(kFrame);
    window.Swap();
  };
  while (frame < 60) step();
  double shaded = 0.0, written = 0.0;
  for (auto _ : state) {
    if (keep) keep->Frame(frame);
    ++frame;
    counter.Begin();
    session.Step(kFrame);
    const platform::FragmentCount n = counter.End();
    shaded += static_cast<double>(n.shaded);
    written += static_cast<double>(n.written);
    window.Swap();
  }
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  constexpr double kScreen = 1280.0 * 720.0;
  state.counters["fragments"] = shaded / frames;
  state.counters["screens"] = shaded / frames / kScreen;
  state.counters["written"] = written / frames / kScreen;
  renderer.Detach();
}

void BM_FillFirstClimb(benchmark::State& state) { CountFill(state, {"--level", "1"}); }
void BM_FillSummitOfStars(benchmark::State& state) { CountFill(state, {"--level", "24"}); }
void BM_FillWorldMap(benchmark::State& state) { CountFill(state, {"--scene", "2"}); }

void BM_WindowClear(benchmark::State& state) {
  platform::GlWindow& window = Window();
  window.MakeCurrent();
  const double cpuStart = ThreadCpuMs();
  for (auto _ : state) {
    platform::gl::ClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    platform::gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    platform::gl::Finish();
    window.Swap();
  }
  Report(state, ThreadCpuMs() - cpuStart);
}

BENCHMARK(BM_WindowClear)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_WindowLevel)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WindowDeaths)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// A count, not a time: one run of a fixed length (after the level's first second) is enough.
BENCHMARK(BM_FillFirstClimb)->DenseRange(0, 2)->Iterations(180)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSummitOfStars)->DenseRange(0, 2)->Iterations(180)->Repetitions(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillWorldMap)->DenseRange(0, 2)->Iterations(180)->Repetitions(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string clear = "BM_WindowClear/min_time:1.000/real_time";
  return tcbench::RunWithRatios(argc, argv,
                                {{"BM_WindowLevel/1/min_time:2.000/real_time", clear},
                                 {"BM_WindowLevel/10/min_time:2.000/real_time", clear},
                                 {"BM_WindowLevel/100/min_time:2.000/real_time", clear},
                                 {"BM_WindowLevel/10/min_time:2.000/real_time", "BM_WindowLevel/1/min_time:2.000/real_time"},
                                 {"BM_WindowDeaths/min_time:2.000/real_time", "BM_WindowLevel/1/min_time:2.000/real_time"}});
}
