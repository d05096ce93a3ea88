// The cost of one frame of the loop over 10 000 objects with a trivial component, against a
// bare loop calling the same virtual hook on the same components.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace {

constexpr int kObjects = 10000;

class Counter : public platform::Component {
 public:
  void OnFrame() override { ++frames; }
  int frames = 0;
};

void BM_EngineFrame(benchmark::State& state) {
  platform::Log::SetEcho(false);
  platform::Engine engine;
  for (int i = 0; i < kObjects; ++i) engine.CreateObject("o").AddComponent<Counter>();
  engine.Frame(1.0 / 60.0);
  for (auto _ : state) engine.Frame(1.0 / 60.0);
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

void BM_BareLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<platform::Component>> comps;
  for (int i = 0; i < kObjects; ++i) comps.push_back(std::make_unique<Counter>());
  for (auto _ : state) {
    for (auto& c : comps) c->OnFrame();
    benchmark::ClobberMemory();
  }
  state.counters["objects"] = kObjects;
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
