#include "run/LevelLaunch.h"

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/data/Prefab.h"
#include "platform/runner/Runner.h"
#include "run/LevelCourses.h"
#include "run/Manager.h"
#include "run/SceneNames.h"
#include "save/SaveData.h"

namespace game {

namespace {

// The record holds 60 slots, and a finish reads the slot after the current one.
constexpr int kLastPlayableSlot = 58;

const bool kRegistered = [] {
  platform::RunnerExtensions::AddOption("level", "start the level scene with this level slot",
                                        [](platform::Engine& e, const std::string& value) {
                                          e.System<LevelLaunch>().SetLevel(LevelLaunch::ParseSlot(value));
                                        });
  platform::RunnerExtensions::AddOption("course", "start the level scene with this course file",
                                        [](platform::Engine& e, const std::string& value) {
                                          e.System<LevelLaunch>().SetCourse(value);
                                        });
  return true;
}();

}  // namespace

LevelLaunch::LevelLaunch(platform::Engine& engine) : engine_(engine) {}

int LevelLaunch::ParseSlot(const std::string& value) {
  std::size_t used = 0;
  int slot = -1;
  try {
    slot = std::stoi(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != value.size() || slot < 0 || slot > kLastPlayableSlot) {
    throw platform::UsageError("--level needs a level slot from 0 to " + std::to_string(kLastPlayableSlot) +
                               ", got '" + value + "'");
  }
  return slot;
}

void LevelLaunch::SetLevel(int slot) {
  // Options run in name order, so a --course given with --level is already known here.
  const std::vector<bool> courses = LevelCourses::Listed(engine_);
  if (!course_ && !LevelCourses::Has(courses, slot)) {
    throw platform::UsageError("level slot " + std::to_string(slot) + " has no course (the level scene lists " +
                               std::to_string(courses.size()) + "); give one with --course FILE");
  }
  slot_ = slot;
  ApplyToScene();
  GoToLevelScene();
}

void LevelLaunch::SetCourse(const std::string& file) {
  std::filesystem::path path(file);
  if (!std::filesystem::exists(path)) path = engine_.config().assetsDir / file;
  course_ = platform::Prefab::Load(std::filesystem::absolute(path).string(), engine_.config().assetsDir);
  GoToLevelScene();
}

void LevelLaunch::GoToLevelScene() {
  if (requested_) return;
  requested_ = true;
  if (engine_.sceneBuildIndex() < 0 && engine_.sceneFile().empty()) {
    // No start-up scene in the build: the level scene is the first one.
    engine_.LoadSceneNow(names::kLevelScene);
  } else if (engine_.loadPending()) {
    // Scene 0 has already asked for its next scene: that load goes to the level instead.
    engine_.LoadScene(names::kLevelScene);
  } else {
    engine_.RedirectFirstLoad(names::kLevelScene);
  }
}

// Scene 0 may never ask for another scene (its loader may be missing): then the level comes
// after its first frame, as the runner does for --scene.
void LevelLaunch::BeforeFrame(platform::Engine& engine) {
  if (engine.time().frameCount > 1 && engine.redirectPending() && !engine.loadPending()) engine.ApplyRedirectNow();
}

void LevelLaunch::OnSceneLoaded(platform::Engine&) { ApplyToScene(); }

// The command line picks the first level only: later level scenes (a retry, the next level)
// follow the record. The course given stands in for its own slot's template on every load, and
// the titles are left to the world map, which appends its own after any already listed.
void LevelLaunch::ApplyToScene() {
  platform::GameObject* data = engine_.Find(names::kDataManager);
  SaveData* record = data ? data->GetComponent<SaveData>() : nullptr;
  if (record && slot_ && !levelUp_) record->currentLevel = *slot_;
  platform::GameObject* managerObject = engine_.Find(names::kManager);
  Manager* manager = managerObject ? managerObject->GetComponent<Manager>() : nullptr;
  if (!manager) return;
  levelUp_ = true;
  const int current = record ? record->currentLevel : slot_.value_or(0);
  if (!courseSlot_) courseSlot_ = current;
  if (!course_ || current != *courseSlot_) return;
  const auto slot = static_cast<std::size_t>(current);
  if (manager->levelList.size() <= slot) manager->levelList.resize(slot + 1);
  manager->levelList[slot] = course_;
}

}  // namespace game
