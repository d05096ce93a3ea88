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

// Awake: no body may fall asleep, so every step solves the whole pile. Asleep: the pile is left to
// land and settle, then what still moves is put to sleep (balls roll on a flat floor for ever, and
// waiting for them took minutes), so that every body sleeps; what a step then costs is the
// engine's own bookkeeping.
enum Mode { kAwake = 0, kAsleep = 1 };
// 2 s of play: the top layer has landed by then, and most of the pile sleeps by itself.
constexpr int kSettleFrames = 100;
// Each side of a pair builds its world afresh for every repetition: three keep the default run
// under a minute on one core and the medians steady.
constexpr int kRepetitions = 3;

int AwakeBodies(btDiscreteDynamicsWorld& world) {
  int awake = 0;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    const btCollisionObject* o = world.getCollisionObjectArray()[i];
    if (!o->isStaticOrKinematicObject() && o->isActive()) ++awake;
  }
  return awake;
}

void Prepare(platform::Engine& engine, benchmark::State& state) {
  BuildWorld(engine, static_cast<int>(state.range(0)));
  btDiscreteDynamicsWorld& world = engine.System<platform::PhysicsWorld>().bulletWorld();
  if (state.range(1) == kAwake) {
    for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
      btCollisionObject* o = world.getCollisionObjectArray()[i];
      if (!o->isStaticOrKinematicObject()) o->setActivationState(DISABLE_DEACTIVATION);
    }
    return;
  }
  for (int i = 0; i < kSettleFrames && AwakeBodies(world) > 0; ++i) engine.Frame(0.02);
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    btRigidBody* body = btRigidBody::upcast(world.getCollisionObjectArray()[i]);
    if (!body || body->isStaticOrKinematicObject()) continue;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setActivationState(ISLAND_SLEEPING);
  }
}

void Count(benchmark::State& state, platform::Engine& engine) {
  btDiscreteDynamicsWorld& world = engine.System<platform::PhysicsWorld>().bulletWorld();
  state.counters["objects"] = world.getNumCollisionObjects();
  state.counters["awake"] = AwakeBodies(world);
}

void BM_LevelStep(benchmark::State& state) {
  platform::Log::SetEcho(false);
  platform::Engine engine;
  Prepare(engine, state);
  for (auto _ : state) engine.Frame(0.02);
  Count(state, engine);
}

void BM_RawStep(benchmark::State& state) {
  platform::Log::SetEcho(false);
  platform::Engine engine;
  Prepare(engine, state);
  btDiscreteDynamicsWorld& world = engine.System<platform::PhysicsWorld>().bulletWorld();
  for (auto _ : state) world.stepSimulation(0.02f, 1, 0.02f);
  Count(state, engine);
}

BENCHMARK(BM_LevelStep)->Args({200, kAwake})->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStep)->Args({200, kAwake})->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStep)->Args({200, kAsleep})->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStep)->Args({200, kAsleep})->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStep)->Args({2000, kAwake})->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStep)->Args({2000, kAwake})->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelStep)->Args({2000, kAsleep})->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStep)->Args({2000, kAsleep})->Iterations(500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tcbench::RunWithRatios(argc, argv,
                                {{"BM_LevelStep/200/0/iterations:500", "BM_RawStep/200/0/iterations:500"},
                                 {"BM_LevelStep/200/1/iterations:2000", "BM_RawStep/200/1/iterations:2000"},
                                 {"BM_LevelStep/2000/0/iterations:100", "BM_RawStep/2000/0/iterations:100"},
                                 {"BM_LevelStep/2000/1/iterations:500", "BM_RawStep/2000/1/iterations:500"}},
                                kRepetitions);
}
