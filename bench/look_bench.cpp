// The level scene drawn in a 1280x720 window on this machine's GL (Mesa's software renderer
// here): a frame of the first course in play with the world's look (sky, hills, clouds, fog,
// zone palette and patterns, rim light) at graphics levels 0, 1 and 2, against the same frame
// at the same graphics level with the look switched off, which draws the scene as the game did
// before it had a look (its camera's background colour and plain shading). A frame is the whole
// of it: game code, physics, drawing and the swap. It is timed by the CPU time of all of the
// program's threads (the software rasteriser's too), which on one core is what the frame costs,
// however busy the rest of the machine is. For the figures of a one-core machine:
//   taskset -c 3 env LP_NUM_THREADS=1 build/bench/bench_look
#include "BenchRatio.h"
#include "KeepInPlay.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/render/Gl.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/runner/Runner.h"
#include "run/Manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

platform::GlWindow& Window() {
  static platform::GlWindow window(platform::WindowSettings{"look bench", 1280, 720, false, false});
  return window;
}

// Switches the world's look on or off (found by its registered name, so this program reads the
// same before the look existed).
void SetLook(platform::Engine& e, bool on) {
  for (const auto& o : e.objects()) {
    for (const auto& c : o->components()) {
      if (platform::Registry::Instance().NameOf(*c) == "Environment") c->SetEnabled(on);
    }
  }
}

void LookFrame(benchmark::State& state) {
  const bool look = state.range(0) != 0;
  const int graphics = static_cast<int>(state.range(1));
  platform::Log::SetEcho(false);
  platform::GlWindow& window = Window();
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "tideclimb-bench-look";
  auto session = std::make_unique<platform::RunSession>(
      platform::ParseCommandLine({"--level", "0", "--data-dir", data.string()}));
  platform::Engine& e = session->engine();
  e.SetScreenSize(1280, 720);
  platform::Renderer& renderer = e.System<platform::Renderer>();
  renderer.Attach(window.shaderVersion());
  for (int i = 0; i < 10; ++i) session->Step(kFrame);
  tcbench::KeepInPlay keep(e);
  e.Find("Manager")->RequireComponent<game::Manager>().EditGraphicSettings(static_cast<float>(graphics));
  SetLook(e, look);
  auto frame = [&](int i) {
    keep.Frame(i);
    session->Step(kFrame);
    platform::gl::Finish();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    window.Swap();
  };
  int i = 0;
  // A second to settle: the first frames upload textures and fill the renderer's lists.
  for (; i < 60; ++i) frame(i);
  keep.putBack = 0;
  for (auto _ : state) {
    const double start = ProcessSeconds();
    frame(i++);
    state.SetIterationTime(ProcessSeconds() - start);
  }
  state.counters["draw_calls"] = renderer.lastDrawCalls();
  state.counters["put_back"] = keep.putBack;
  renderer.Detach();
}
BENCHMARK(LookFrame)
    ->ArgNames({"look", "graphics"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  return tcbench::RunWithRatios(argc, argv,
                                {{"LookFrame/look:1/graphics:0/manual_time", "LookFrame/look:0/graphics:0/manual_time"},
                                 {"LookFrame/look:1/graphics:1/manual_time", "LookFrame/look:0/graphics:1/manual_time"},
                                 {"LookFrame/look:1/graphics:2/manual_time", "LookFrame/look:0/graphics:2/manual_time"}});
}
