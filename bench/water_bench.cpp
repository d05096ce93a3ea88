// What the water's look costs: whole frames of the first course (FirstClimb) in a 1280x720
// window on this machine's GL (Mesa's software renderer here), the run held in play with the
// water risen to the first platforms so that it foams round them and fills the lower half of the
// view. The same frame is drawn with the water as it looked before (the flat surface: the tint
// and two drifting noise layers), with the water as it looks now (waves, ripples, depth tint,
// foam), and with no water drawn at all. Pin it to one core for figures that compare across
// machines:
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 2 env LP_NUM_THREADS=1 build/bench/bench_water
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "KeepInPlay.h"
#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/runner/Runner.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

enum class Look { None, Flat, Full };

platform::GlWindow& Window() {
  static platform::GlWindow window(platform::WindowSettings{"water bench", 1280, 720, false, false});
  return window;
}

// The water as the level scene drew it before: the flat surface in the first colour, untinted.
platform::MaterialRef FlatWater() {
  auto m = std::make_shared<platform::Material>("waterFlat");
  m->SetColor("WaterColor", {0.3f, 0.65f, 0.95f, 1.0f});
  m->SetFloat("depthTint", 0.0f);
  return m;
}

void LevelFrames(benchmark::State& state, Look look) {
  platform::Log::SetEcho(false);
  platform::GlWindow& window = Window();
  const auto data = std::filesystem::temp_directory_path() / "tideclimb-bench-water";
  platform::RunSession session(platform::ParseCommandLine(
      {"--level", "0", "--course", "courses/FirstClimb.json", "--data-dir", data.string()}));
  platform::Engine& e = session.engine();
  e.SetScreenSize(1280, 720);
  auto& renderer = e.System<platform::Renderer>();
  renderer.Attach(window.shaderVersion());
  for (int i = 0; i < 10; ++i) session.Step(kFrame);
  tcbench::KeepInPlay keep(e);
  platform::GameObject& water = *e.Find("Water");
  auto& surface = water.RequireComponent<platform::MeshRenderer>();
  if (look == Look::None) surface.SetEnabled(false);
  if (look == Look::Flat) surface.SetMaterial(FlatWater());
  int frame = 0;
  // Each frame is finished and shown, warming up included: frames left queued would all be
  // drawn inside the first measured one.
  auto draw = [&] {
    keep.Frame(frame++);
    // Risen to the first platform's top, where it meets the course.
    water.transform().SetPosition({water.transform().position().x, -2.6f, water.transform().position().z});
    session.Step(kFrame);
    platform::gl::Finish();
    window.Swap();
  };
  while (frame < 30) draw();
  for (auto _ : state) draw();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = renderer.lastDrawCalls();
  state.counters["water_contacts"] = look == Look::None ? 0.0 : static_cast<double>(renderer.drawList().contacts.size());
  renderer.Detach();
}

void BM_LevelNoWater(benchmark::State& state) { LevelFrames(state, Look::None); }
void BM_LevelFlatWater(benchmark::State& state) { LevelFrames(state, Look::Flat); }
void BM_LevelWater(benchmark::State& state) { LevelFrames(state, Look::Full); }
BENCHMARK(BM_LevelNoWater)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelFlatWater)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LevelWater)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  return tcbench::RunWithRatios(argc, argv,
                                {{"BM_LevelWater/min_time:2.000/real_time", "BM_LevelFlatWater/min_time:2.000/real_time"},
                                 {"BM_LevelFlatWater/min_time:2.000/real_time", "BM_LevelNoWater/min_time:2.000/real_time"},
                                 {"BM_LevelWater/min_time:2.000/real_time", "BM_LevelNoWater/min_time:2.000/real_time"}});
}
