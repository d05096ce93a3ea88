// The cost of one frame of the loop over 10 000 objects with a trivial component, against a
// bare loop calling the same virtual hooks on the same components. Frames of 0.02 s hold
// exactly one physics step, so both sides call the step, frame and after-frame hooks once.
#include "BenchRatio.h"

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace {

constexpr int kObjects = 10000;

class Counter : public platform::Component {
 public:
  void OnPhysicsStep() override { ++steps; }
  void OnFrame() override { ++frames; }
  void OnAfterFrame() override { ++after; }
  int steps = 0;
  int frames = 0;
  int after = 0;
};

void BM_EngineFrame(benchmark::State& state) {
  platform::Log::SetEcho(false);
  platform::Engine engine;
  for (int i = 0; i < kObjects; ++i) engine.CreateObject("o").AddComponent<Counter>();
  engine.Frame(0.02);
  for (auto _ : state) engine.Frame(0.02);
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_BareLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<platform::Component>> comps;
  for (int i = 0; i < kObjects; ++i) comps.push_back(std::make_unique<Counter>());
  for (auto _ : state) {
    for (auto& c : comps) c->OnPhysicsStep();
    for (auto& c : comps) c->OnFrame();
    for (auto& c : comps) c->OnAfterFrame();
    benchmark::ClobberMemory();
  }
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tcbench::RunWithRatios(argc, argv, {{"BM_EngineFrame", "BM_BareLoop"}}); }
