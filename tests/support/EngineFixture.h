#pragma once
// The headless engine fixture: a real engine, fixture scenes in the data format, frames stepped
// by hand, and a temporary folder (for the save store) removed afterwards.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace testsupport {

// A fresh directory under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // Writes `text` to `name` inside the folder and returns the full path.
  std::filesystem::path Write(const std::string& name, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  platform::Engine& engine() { return *engine_; }
  // Loads a scene given as JSON text (written to a temporary file).
  void LoadSceneText(const std::string& json);
  void LoadSceneFile(const std::filesystem::path& file);
  // Runs `frames` frames of `dt` seconds each.
  void Step(int frames = 1, double dt = 1.0 / 60.0);
  // Runs frames of `dt` until `seconds` of real time have gone by.
  void RunFor(double seconds, double dt = 1.0 / 60.0);
  // Replaces the engine with a new one (for example with another config).
  void Restart(platform::EngineConfig config);

  TempDir temp;

 private:
  std::unique_ptr<platform::Engine> engine_;
  int sceneFiles_ = 0;
};

}  // namespace testsupport
