// The cost of reading a script of 160 000 commands as the runner does (the file read, its nesting
// counted, parsed, every command checked and put in time order) and of refusing a prefab that
// doubles seventeen times (a load that would build 262 143 objects, stopped at 100 000), each
// against the bare work under it: the same file read and parsed by the JSON library alone, and
// 100 000 objects built one per copy of a one-object prefab.
#include "BenchDir.h"
#include "BenchRatio.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneLoader.h"
#include "platform/runner/Runner.h"

namespace {

namespace fs = std::filesystem;

using tcbench::BenchDir;

constexpr int kCommands = 160000;

fs::path WriteScript(const BenchDir& dir) {
  std::string text = "[";
  for (int i = 0; i < kCommands; ++i) {
    text += std::string(i ? ",\n" : "") + R"({"at": )" + std::to_string(i * 0.001) +
            (i % 2 ? R"(, "key": "space"})" : R"(, "stick": [0.5, -1]})");
  }
  return dir.Write("script.json", text + "]");
}

void BM_ScriptLoad(benchmark::State& state) {
  platform::Log::SetEcho(false);
  BenchDir dir;
  const fs::path file = WriteScript(dir);
  for (auto _ : state) benchmark::DoNotOptimize(platform::LoadScript(file).size());
  state.counters["commands"] = kCommands;
}
BENCHMARK(BM_ScriptLoad)->Unit(benchmark::kMillisecond);

void BM_RawJsonParse(benchmark::State& state) {
  BenchDir dir;
  const fs::path file = WriteScript(dir);
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    benchmark::DoNotOptimize(nlohmann::json::parse(text.view()).size());
  }
  state.counters["commands"] = kCommands;
}
BENCHMARK(BM_RawJsonParse)->Unit(benchmark::kMillisecond);

void BM_PrefabBombRefused(benchmark::State& state) {
  platform::Log::SetEcho(false);
  BenchDir dir;
  for (int i = 0; i < 17; ++i) {
    const std::string next = "prefabs/Bomb" + std::to_string(i + 1) + ".json";
    dir.Write("prefabs/Bomb" + std::to_string(i) + ".json",
              i == 16 ? R"({"object": {"name": "B"}})"
                      : R"({"object": {"name": "B", "children": [{"prefab": ")" + next + R"("}, {"prefab": ")" +
                            next + R"("}]}})");
  }
  const fs::path scene = dir.Write("scene.json", R"({"objects": [{"prefab": "prefabs/Bomb0.json"}]})");
  for (auto _ : state) {
    try {
      platform::LoadSceneData(scene, dir.path());
      state.SkipWithError("the bomb loaded");
    } catch (const platform::DataError&) {
    }
  }
}
BENCHMARK(BM_PrefabBombRefused)->Unit(benchmark::kMillisecond);

void BM_HundredThousandCopies(benchmark::State& state) {
  platform::Log::SetEcho(false);
  BenchDir dir;
  dir.Write("prefabs/One.json", R"({"object": {"name": "B"}})");
  std::string text = R"({"objects": [)";
  for (int i = 0; i < 100000; ++i) text += std::string(i ? ", " : "") + R"({"prefab": "prefabs/One.json"})";
  const fs::path scene = dir.Write("scene.json", text + "]}");
  for (auto _ : state) benchmark::DoNotOptimize(platform::LoadSceneData(scene, dir.path()).objects.all.size());
}
BENCHMARK(BM_HundredThousandCopies)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return tcbench::RunWithRatios(
      argc, argv, {{"BM_ScriptLoad", "BM_RawJsonParse"}, {"BM_PrefabBombRefused", "BM_HundredThousandCopies"}});
}
