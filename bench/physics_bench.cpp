// The fixed step of a level world through the engine (transform sync, the step, pose write-back
// and contact reports) against stepping the same Bullet world directly. Each side builds the
// same world of mixed bodies and runs the same number of steps from the same start.
#include "BenchRatio.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// Dynamic spheres, boxes and capsules in a loose grid of layers above a floor, with static
// blocks and trigger volumes among them (one in ten of each).
void BuildWorld(platform::Engine& engine, int bodies) {
  auto& floor = engine.CreateObject("Floor");
  floor.AddComponent<platform::BoxCollider>().size = {400, 1, 400};
  const int side = 20;
  for (int i = 0; i < bodies; ++i) {
    const int layer = i / (side * side);
    const int x = i % side;
    const int z = (i / side) % side;
    auto& o = engine.CreateObject("Body" + std::to_string(i));
    o.transform().SetPosition({x * 1.6f - 16.0f + 0.1f * (layer % 3), 1.5f + layer * 1.4f, z * 1.6f - 16.0f});
    o.transform().SetEulerAngles({0.0f, 13.0f * static_cast<float>(i % 7), 0.0f});
    const int kind = i % 10;
    if (kind == 9) {
      auto& t = o.AddComponent<platform::BoxCollider>();
      t.size = {1.2f, 1.2f, 1.2f};
      t.isTrigger = true;
      continue;
    }
    if (kind == 8) {
      o.AddComponent<platform::BoxCollider>();
      continue;
    }
    o.AddComponent<platform::Rigidbody>().mass = 1.0f + static_cast<float>(i % 3);
    if (kind % 3 == 0) o.AddComponent<platform::SphereCollider>();
    if (kind % 3 == 1) o.AddComponent<platform::BoxCollider>();
    if (kind % 3 == 2) o.AddComponent<platform::CapsuleCollider>();
  }
  // A few steps so that the world is built and the pile has started to fall together.
  for (int i = 0; i < 30; ++i) engine.Frame(0.02);
}

void BM_LevelStep(benchmark::State& state) {
  platform::Log::SetEcho(false);
  platform::Engine engine;
  BuildWorld(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) engine.Frame(0.02);
  state.counters["objects"] = engine.System<platform::PhysicsWorld>().objectCount();
}

void BM_RawStep(benchmark::State& state) {
  platform::Log::SetEcho(false);
  platform::Engine engine;
  BuildWorld(engine, static_cast<int>(state.range(0)));
  btDiscreteDynamicsWorld& world = engine.System<platform::PhysicsWorld>().bulletWorld();
  for (auto _ : state) world.stepSimulation(0.02f, 1, 0.02f);
  state.counters["objects"] = world.getNumCollisionObjects();
}

BENCHMARK(BM_LevelStep)->Arg(200)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStep)->Arg(200)->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStep)->Arg(2000)->Iterations(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStep)->Arg(2000)->Iterations(150)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tcbench::RunWithRatios(argc, argv,
                                {{"BM_LevelStep/200/iterations:500", "BM_RawStep/200/iterations:500"},
                                 {"BM_LevelStep/2000/iterations:150", "BM_RawStep/2000/iterations:150"}});
}
