#pragma once
// Starting straight into a level from the command line: "--level SLOT" and "--course FILE".
// Scene 0 is still created first; its first scene load goes to the level scene instead, and
// when the level scene first comes up the record's current level and the course template are set.
#include <optional>
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/data/ValueCodec.h"

namespace game {

class LevelLaunch : public platform::EngineSystem {
 public:
  explicit LevelLaunch(platform::Engine& engine);

  void SetLevel(int slot);
  // Throws DataError when the course file cannot be read.
  void SetCourse(const std::string& file);

  void BeforeFrame(platform::Engine& engine) override;
  void OnSceneLoaded(platform::Engine& engine) override;

  // Parses a level slot as given on the command line; throws UsageError when it is not one.
  static int ParseSlot(const std::string& value);

 private:
  void GoToLevelScene();
  void ApplyToScene();

  platform::Engine& engine_;
  std::optional<int> slot_;
  platform::PrefabRef course_;
  std::optional<int> courseSlot_;
  bool levelUp_ = false;
  bool requested_ = false;
};

}  // namespace game
