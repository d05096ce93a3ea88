/*
 * Gives each test a temporary folder and a real engine whose data and config live inside it. Scene
 * text is written to that folder and loaded as a file, and frames run only when a test steps them.
 * Restart swaps the engine but keeps the folder, so stored data carries over.
 */
#include "support/EngineFixture.h"

#include <atomic>
#include <fstream>
#include <random>
#include <unistd.h>

#include "platform/core/Log.h"

namespace testsupport {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  const auto base = std::filesystem::temp_directory_path();
  // create_directory returns false for a name that already exists, so a leftover folder is skipped
  // and the next number is tried.
  for (;;) {
    path_ = base / ("tideclimb-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (std::filesystem::create_directory(path_, ec)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& name, const std::string& text) const {
  const auto file = path_ / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  return file;
}

EngineTest::EngineTest() {
  platform::Log::SetEcho(false);
  platform::Log::ClearCaptured();
  platform::EngineConfig config;
  config.assetsDir = TC_ASSETS_DIR;
  config.dataDir = temp.path() / "data";
  config.configDir = temp.path() / "config";
  engine_ = std::make_unique<platform::Engine>(config);
}

// What a test logged stays with it, out of the runs of the tests after it.
EngineTest::~EngineTest() {
  // The engine goes first, so that anything it logs while shutting down is cleared too.
  engine_.reset();
  platform::Log::ClearCaptured();
}

void EngineTest::Restart(platform::EngineConfig config) {
  engine_.reset();
  engine_ = std::make_unique<platform::Engine>(std::move(config));
}

void EngineTest::LoadSceneText(const std::string& json) {
  LoadSceneFile(temp.Write("scene" + std::to_string(sceneFiles_++) + ".json", json));
}

void EngineTest::LoadSceneFile(const std::filesystem::path& file) { engine_->LoadSceneFileNow(file); }

void EngineTest::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) engine_->Frame(dt);
}

void EngineTest::RunFor(double seconds, double dt) {
  // The small slack absorbs rounding in the summed frame times, which could otherwise cost an
  // extra frame.
  const double end = engine_->time().realtimeSinceStartup + seconds - 1e-9;
  while (engine_->time().realtimeSinceStartup < end) engine_->Frame(dt);
}

}  // namespace testsupport
