// Frames of a 1280x720 scene of 2 000 lit cubes with outlines on this machine's GL (Mesa's
// software renderer here), against a frame that only clears the same window, and against the
// same cubes without outlines. Counters: frames a second, and the share of each frame spent in
// the renderer's own CPU work (scene walk, sorting, batching, vertex building).
#include <chrono>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderer.h"

namespace {

// The grid is 50 columns by 40 rows, and its product gives the 2000 cubes of the benchmark names.
// Changing either constant changes the scene but not those names.
constexpr int kColumns = 50;
constexpr int kRows = 40;

// The window is built on the first call and kept until the program ends, so the benchmarks take
// turns on one GL context. Each run therefore has to detach its renderer before the next one
// attaches.
platform::GlWindow& Window() {
  static platform::GlWindow window(platform::WindowSettings{"render bench", 1280, 720, false, false});
  return window;
}

// With no cubes the camera and the sun are still made, so the frame that only clears goes through
// the same engine and camera set-up as the full scenes.
void BuildScene(platform::Engine& engine, int cubes, bool outlined) {
  auto& cam = engine.CreateObject("Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 0, -60});
  cam.AddComponent<platform::Camera>().fieldOfView = 50;
  auto& sun = engine.CreateObject("Sun");
  sun.transform().SetEulerAngles({50, -30, 0});
  sun.AddComponent<platform::Light>();
  auto shared = std::make_shared<platform::Material>("lit");
  shared->SetColor({1.0f, 0.6f, 0.5f, 1.0f});
  for (int i = 0; i < cubes; ++i) {
    auto& o = engine.CreateObject("Cube" + std::to_string(i));
    // Integer division turns the index into a column and a row, centred round the origin. Cube 0
    // lands at (-32.5, -26), and cube 1999, in column 49 and row 39, at (31.2, 24.7).
    o.transform().SetPosition({(i % kColumns - kColumns / 2) * 1.3f, (i / kColumns - kRows / 2) * 1.3f, 0});
    // The turn grows with the index, so neighbouring cubes show different faces to the camera and
    // the light.
    o.transform().SetEulerAngles({i * 7.0f, i * 13.0f, 0});
    o.AddComponent<platform::MeshFilter>();
    o.AddComponent<platform::MeshRenderer>().SetMaterial(shared);
    if (outlined) {
      auto& outline = o.AddComponent<platform::Outline>();
      outline.mode = platform::Outline::Mode::OutlineAndSilhouette;
      outline.outlineColor = {0.145f, 0.0784f, 0.2078f, 1.0f};
      outline.outlineWidth = 2.5f;
    }
  }
}

void RunFrames(benchmark::State& state, int cubes, bool outlined) {
  platform::Log::SetEcho(false);
  platform::GlWindow& window = Window();
  platform::EngineConfig config;
  config.headless = false;
  platform::Engine engine(config);
  engine.SetScreenSize(1280, 720);
  auto& renderer = engine.System<platform::Renderer>();
  renderer.Attach(window.shaderVersion());
  BuildScene(engine, cubes, outlined);
  // One frame is drawn before timing starts, which keeps the work of the first frame out of the
  // figures.
  engine.Frame(1.0 / 60.0);
  double cpuMs = 0.0, frameMs = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.Frame(1.0 / 60.0);
    // Waits until GL has carried out the frame's drawing. Without it the clock could stop while
    // commands are still queued, and their cost would fall on a later frame.
    platform::gl::Finish();
    window.Swap();
    frameMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The renderer reports its latest frame only, so the figure has to be added up inside the
    // loop.
    cpuMs += renderer.lastCpuMilliseconds();
  }
  // A rate counter is divided by the elapsed time, here wall time because of UseRealTime: 120
  // frames in 2 seconds give 60.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["renderer_cpu_share"] = frameMs > 0.0 ? cpuMs / frameMs : 0.0;
  state.counters["draw_calls"] = renderer.lastDrawCalls();
  renderer.Detach();
}

void BM_Clear1280x720(benchmark::State& state) { RunFrames(state, 0, false); }
void BM_Lit2000(benchmark::State& state) { RunFrames(state, kColumns * kRows, false); }
void BM_LitOutlined2000(benchmark::State& state) { RunFrames(state, kColumns * kRows, true); }
BENCHMARK(BM_Clear1280x720)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lit2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LitOutlined2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // UseRealTime adds "/real_time" to the run names. The names here must match them exactly, since
  // a pair with an unknown name is left out of the ratios without a message.
  return tcbench::RunWithRatios(argc, argv,
                                {{"BM_LitOutlined2000/real_time", "BM_Clear1280x720/real_time"},
                                 {"BM_LitOutlined2000/real_time", "BM_Lit2000/real_time"}});
}
