// The game in a 1280x720 window on this machine's GL (Mesa's software renderer here), against a
// frame that only clears and shows the same window (and that frame cleared at 75 % and 50 % and
// stretched over the window, the cost of a lowered render scale by itself):
// - First Climb, Summit of Stars (the character kept on its start platform) and the world map,
//   each at graphics levels 0, 1 and 2, with the scene drawn at the window's full size and with
//   the render scale on Auto, as a player's window has it by default (Auto is given time to
//   settle before the frames are counted);
// - the first course on generated courses of 10 and 100 times its platforms, and with the
//   character dying every 1.2 s, so that what a death shows is on screen most of the time.
// Counters: frames a second; the CPU time of the main thread a frame (the game's own work and the
// GL calls it makes; the rasteriser's threads are not counted); the render scale the frames were
// drawn at on average; the draw calls and triangles of the last frame. The fill rows play the same places at each graphics level in a second window
// on desktop GL, whose queries count the fill (OpenGL ES has no such count; see FragmentCounter):
// `fragments` a frame the rasteriser set out to shade, `screens` that over the window's pixels,
// and `written`, the screenfuls that passed the depth test. For one-core figures:
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 2 env LP_NUM_THREADS=1 build/bench/bench_window
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "GeneratedCourse.h"
#include "KeepInPlay.h"
#include "platform/core/Log.h"
#include "platform/render/FragmentCounter.h"
#include "platform/render/AutoRenderScale.h"
#include "platform/render/Gl.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneTarget.h"
#include "platform/runner/Runner.h"
#include "save/SaveData.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmFrames = 60;
// Auto settles when it has kept its scale long enough to have stepped up by its frames' room had it
// been going to; its later tries upwards (after 10 s and more) are not waited for, so its rows
// show the scale it first settles at.
constexpr int kSettledFrames =
    platform::AutoRenderScale::kHoldFrames + (platform::AutoRenderScale::kUpWindows + 1) * platform::AutoRenderScale::kWindowFrames;
constexpr int kMostSettlingFrames = 900;
constexpr double kMinTime = 1.5;
constexpr int kRepetitions = 3;
constexpr int kAuto = 0;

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

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Report(benchmark::State& state, double cpuMs) {
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["main_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
}

// What a row plays: the command line's scene, the graphics level (below 0: the record's own),
// the render scale in percent or kAuto, and what runs before every frame with its number.
struct Play {
  std::vector<std::string> args;
  int graphics = -1;
  int scale = 100;
  std::function<void(platform::Engine&, int)> each;
};

void SetGraphics(platform::Engine& e, int level) {
  e.Find("DataManager")->RequireComponent<game::SaveData>().graphicLevel = level;
  // A level takes its water's look from the level too.
  if (platform::GameObject* manager = e.Find("Manager")) {
    manager->RequireComponent<game::Manager>().EditGraphicSettings(static_cast<float>(level));
  }
}

// Plays the scene in the window; a level is held in play.
void PlayInWindow(benchmark::State& state, const Play& play) {
  platform::Log::SetEcho(false);
  platform::GlWindow& window = Window();
  window.MakeCurrent();
  const auto temp = std::filesystem::temp_directory_path();
  std::vector<std::string> args = play.args;
  args.insert(args.end(), {"--data-dir", (temp / "tideclimb-bench-window").string(), "--config-dir",
                           (temp / "tideclimb-bench-window-config").string()});
  platform::RunSession session(platform::ParseCommandLine(args));
  platform::Engine& e = session.engine();
  e.SetScreenSize(1280, 720);
  auto& renderer = e.System<platform::Renderer>();
  renderer.Attach(window.shaderVersion());
  renderer.SetRenderScale(play.scale == kAuto ? 1.0f : static_cast<float>(play.scale) / 100.0f);
  for (int i = 0; i < 10; ++i) session.Step(kFrame);
  if (play.graphics >= 0) SetGraphics(e, play.graphics);
  std::optional<tcbench::KeepInPlay> keep;
  if (e.Find("Manager")) keep.emplace(e);
  platform::AutoRenderScale autoScale;
  int frame = 0;
  // Every frame is finished and shown, warming up included: frames left queued would all be
  // drawn inside the first measured one. Auto sees each frame's time as the window loop does.
  auto draw = [&] {
    const auto start = std::chrono::steady_clock::now();
    if (keep) keep->Frame(frame);
    if (play.each) play.each(e, frame);
    ++frame;
    session.Step(kFrame);
    platform::gl::Finish();
    window.Swap();
    if (play.scale == kAuto) renderer.SetRenderScale(autoScale.Frame(Seconds(std::chrono::steady_clock::now() - start)));
  };
  while (frame < kWarmFrames) draw();
  if (play.scale == kAuto) {
    for (int steady = 0, n = 0; steady < kSettledFrames && n < kMostSettlingFrames; ++n) {
      const float before = renderer.renderScale();
      draw();
      steady = renderer.renderScale() == before ? steady + 1 : 0;
    }
  }
  double scaleSum = 0.0;
  const double cpuStart = ThreadCpuMs();
  for (auto _ : state) {
    draw();
    scaleSum += renderer.renderScale();
  }
  Report(state, ThreadCpuMs() - cpuStart);
  state.counters["scale"] = scaleSum / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = renderer.lastDrawCalls();
  state.counters["triangles"] = static_cast<double>(renderer.lastTriangles());
  if (keep) state.counters["put_back"] = keep->putBack;
  renderer.Detach();
}

void BM_WindowLevel(benchmark::State& state) {
  const int platforms = static_cast<int>(state.range(0));
  std::vector<std::string> args = {"--level", "0"};
  if (platforms > 1) args.insert(args.end(), {"--course", tcbench::GeneratedCourse(TC_SOURCE_DIR, platforms).string()});
  PlayInWindow(state, {args, -1, 100, {}});
}

// The death sequence started every 72 frames where the character stands, as the water starts it.
void BM_WindowDeaths(benchmark::State& state) {
  PlayInWindow(state, {{"--level", "0"}, -1, 100, [](platform::Engine& e, int frame) {
                         if (frame % 72 != 0) return;
                         auto& manager = e.Find("Manager")->RequireComponent<game::Manager>();
                         e.Find("Water")->RequireComponent<game::Water>().StartRoutine(manager.PlayerDeath());
                       }});
}

// The fill of a frame in the place the options name at a graphics level, averaged over three
// seconds of play after the first (a level held in play).
void CountFill(benchmark::State& state, std::vector<std::string> args, int graphics) {
  platform::Log::SetEcho(false);
  platform::GlWindow& window = CountingWindow();
  window.MakeCurrent();
  const auto temp = std::filesystem::temp_directory_path();
  args.insert(args.end(), {"--data-dir", (temp / "tideclimb-bench-window-fill").string(), "--config-dir",
                           (temp / "tideclimb-bench-window-fill-config").string()});
  platform::RunSession session(platform::ParseCommandLine(args));
  platform::Engine& e = session.engine();
  e.SetScreenSize(1280, 720);
  auto& renderer = e.System<platform::Renderer>();
  renderer.Attach(window.shaderVersion());
  SetGraphics(e, graphics);
  std::optional<tcbench::KeepInPlay> keep;
  if (e.Find("Manager")) keep.emplace(e);
  platform::FragmentCounter counter;
  if (!counter.available()) state.SkipWithError("this GL counts no fragments (no ARB_pipeline_statistics_query)");
  int frame = 0;
  auto step = [&] {
    if (keep) keep->Frame(frame);
    ++frame;
    session.Step(kFrame);
  };
  while (frame < kWarmFrames) {
    step();
    window.Swap();
  }
  double shaded = 0.0, written = 0.0;
  for (auto _ : state) {
    counter.Begin();
    step();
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

// The same clear drawn into the scene's offscreen picture at `percent` of the window's size and
// stretched over the window before the swap: what a lowered render scale costs by itself.
void BM_WindowStretch(benchmark::State& state) {
  platform::GlWindow& window = Window();
  window.MakeCurrent();
  const int percent = static_cast<int>(state.range(0));
  platform::SceneTarget target;
  const glm::ivec2 full(1280, 720);
  const double cpuStart = ThreadCpuMs();
  for (auto _ : state) {
    target.Bind(full * percent / 100);
    platform::gl::Viewport(0, 0, target.size().x, target.size().y);
    platform::gl::ClearColor(0.5f, 0.7f, 0.9f, 1.0f);
    platform::gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    target.ShowIn(full);
    platform::gl::Finish();
    window.Swap();
  }
  Report(state, ThreadCpuMs() - cpuStart);
  target.Release();
  platform::gl::Viewport(0, 0, full.x, full.y);
}

struct Place {
  const char* name;
  std::vector<std::string> args;
};

const Place kPlaces[] = {{"FirstClimb", {"--level", "1"}}, {"SummitOfStars", {"--level", "24"}}, {"WorldMap", {"--scene", "2"}}};

std::string Suffix() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "/min_time:%.3f/real_time", kMinTime);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string suffix = Suffix();
  const std::string clear = "BM_WindowClear" + suffix;
  benchmark::RegisterBenchmark("BM_WindowClear", BM_WindowClear)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinTime);
  std::vector<std::pair<std::string, std::string>> ratios;
  for (int percent : {75, 50}) {
    benchmark::RegisterBenchmark("BM_WindowStretch", BM_WindowStretch)
        ->Arg(percent)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(kMinTime);
    ratios.emplace_back("BM_WindowStretch/" + std::to_string(percent) + suffix, clear);
  }
  for (const Place& place : kPlaces) {
    for (int graphics = 0; graphics <= 2; ++graphics) {
      // A count, not a time: one run of a fixed length is enough.
      const std::string fill = std::string("Fill/") + place.name + "/graphics:" + std::to_string(graphics);
      benchmark::RegisterBenchmark(fill.c_str(), [args = place.args, graphics](benchmark::State& s) { CountFill(s, args, graphics); })
          ->Iterations(180)
          ->Repetitions(1)
          ->Unit(benchmark::kMillisecond);
      std::string full;
      for (int scale : {100, kAuto}) {
        const std::string name = std::string("Play/") + place.name + "/graphics:" + std::to_string(graphics) +
                                 "/scale:" + (scale == kAuto ? "auto" : std::to_string(scale));
        const Play play{place.args, graphics, scale, {}};
        benchmark::RegisterBenchmark(name.c_str(), [play](benchmark::State& s) { PlayInWindow(s, play); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(kMinTime);
        ratios.emplace_back(name + suffix, clear);
        if (scale == kAuto) ratios.emplace_back(name + suffix, full);
        full = name + suffix;
      }
    }
  }
  const std::string level1 = "BM_WindowLevel/1" + suffix;
  for (int platforms : {1, 10, 100}) {
    benchmark::RegisterBenchmark("BM_WindowLevel", BM_WindowLevel)
        ->Arg(platforms)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(kMinTime);
  }
  benchmark::RegisterBenchmark("BM_WindowDeaths", BM_WindowDeaths)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinTime);
  ratios.insert(ratios.end(), {{"BM_WindowLevel/10" + suffix, level1},
                               {"BM_WindowLevel/100" + suffix, level1},
                               {"BM_WindowDeaths" + suffix, level1}});
  return tcbench::RunWithRatios(argc, argv, ratios, kRepetitions);
}
