// Scenes that lack a piece the game code uses: each lack is logged where it is used, naming the
// object, and the run goes on.
#include <string>

#include <gtest/gtest.h>

#include "menus/InGameMenu.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "run/AudioManager.h"
#include "run/LevelFixture.h"

namespace {

// Runs a level with something absent, or asks it for a sound it does not have, then checks both
// the captured log for the error and the game state for signs that play went on. DieAndComeBack
// drives a whole death for the tests that need one. Captured errors pile up, so a test expecting a
// similar message twice clears them in between.
class SceneFaultTest : public gametest::LevelTest {
 protected:
  // The first error logged since the level started that contains `text`.
  static bool LoggedError(const std::string& text) {
    for (const auto& e : platform::Log::Captured()) {
      if (e.level == platform::LogLevel::Error && e.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The death the water gives, and the respawn after it.
  void DieAndComeBack() {
    const int deaths = player().numDeaths;
    // Well away from the respawn point, so the distance check below passes only if the character
    // was really moved back.
    Place({40.0f, 20.0f, 0.0f});
    water().StartRoutine(manager().PlayerDeath());
    RunFor(0.3);
    EXPECT_EQ(player().numDeaths, deaths + 1);
    const glm::vec3 at = playerObject().transform().position();
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(manager().spawnpoint.x, manager().spawnpoint.z)), 0.1f);
    EXPECT_NEAR(at.y, manager().spawnpoint.y, 1.0f) << "respawned";
    EXPECT_TRUE(body().useGravity);
  }
};

TEST_F(SceneFaultTest, TitleBannerWithoutItsText) {
  StartLevel();
  platform::Destroy(&Object("LevelCheck/Banner"));
  RunFor(1.5);
  EXPECT_TRUE(LoggedError("'LevelCheck' has no child 0"));
  // The timer starts near 60, so 1.5 s of counting leaves about 58.5; a stalled run would stay
  // above 59.
  EXPECT_LT(manager().timer, 59.0f);
}

// The level's canvas hidden (as the tutorial's prompts hide it) is no lack: the manager reaches it
// through its own reference, so a death dims the star on it and the finish sets its buttons,
// with nothing logged.
TEST_F(SceneFaultTest, AHiddenCanvasAtADeathOrAtTheFinish) {
  StartLevel(R"({"name": "Course", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]},
    {"name": "Line", "prefab": "prefabs/FinishRun.json", "position": [30, 0, 0]}]})");
  RunFor(0.5);
  platform::Log::ClearCaptured();
  Object("Canvas").SetActive(false);
  player().starCoinPicked = true;
  DieAndComeBack();
  EXPECT_FALSE(player().starCoinPicked);
  EXPECT_EQ(On<game::InGameMenu>("Canvas").starCoinImg->color, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
  EXPECT_FALSE(LoggedError("Canvas"));
  Place(Object("Course/Line").transform().position() + glm::vec3(0.0f, 1.5f, 0.0f));
  RunFor(0.2);
  EXPECT_TRUE(manager().runFinished);
  EXPECT_EQ(record().levelsData[0], 2);
  EXPECT_TRUE(On<game::InGameMenu>("Canvas").nxtButton->interactable);
  EXPECT_FALSE(LoggedError("Canvas"));
}

TEST_F(SceneFaultTest, CharacterWithoutItsTrailChild) {
  StartLevel();
  RunFor(0.5);
  // The expected message needs fewer than two children left, so removing the trail alone could let
  // a sibling answer for index 1.
  for (const char* child : {"Trail", "Indicator", "Shadow", "JumpPuff"}) {
    platform::Destroy(&Object(std::string("PlayerPrefab/") + child));
  }
  Step();
  DieAndComeBack();
  EXPECT_TRUE(LoggedError("'PlayerPrefab' has no child 1"));
}

TEST_F(SceneFaultTest, CheckPointWithoutAnAnimator) {
  StartLevel(R"({"name": "Course", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]},
    {"name": "Bare", "position": [20, 0, 0], "components": [
      {"type": "CheckPoint", "wayPoint": {"ref": "./WayPoint"}},
      {"type": "BoxCollider", "center": [0, 3, 0], "size": [8, 6, 8], "isTrigger": true}],
     "children": [{"name": "WayPoint", "position": [0, 1.5, 2]}]}]})");
  RunFor(0.5);
  // Inside the trigger, which spans x 16 to 24, y 0 to 6 and z -4 to 4.
  Place({20.0f, 1.5f, 0.0f});
  RunFor(0.2);
  EXPECT_TRUE(LoggedError("object 'Course/Bare' or any parent has no Animator component"));
  // The way point's local (0, 1.5, 2) added to the checkpoint's (20, 0, 0).
  EXPECT_EQ(manager().spawnpoint, glm::vec3(20.0f, 1.5f, 2.0f));
  RunFor(0.5);
  EXPECT_LT(manager().timer, 59.0f);
}

TEST_F(SceneFaultTest, ASoundSlotTheListDoesNotHave) {
  StartLevel();
  auto& sounds = On<game::AudioManager>("AudioManager");
  // Below the range, one past the end, and far past it.
  for (const int slot : {-1, static_cast<int>(sounds.SFX.size()), 99}) {
    platform::Log::ClearCaptured();
    sounds.PlaySFX(slot);
    EXPECT_TRUE(LoggedError("SFX has no entry " + std::to_string(slot))) << slot;
  }
  // The last slot there is still plays.
  TakeClips();
  sounds.PlaySFX(static_cast<int>(sounds.SFX.size()) - 1);
  EXPECT_EQ(TakeClips().size(), 1u);
}

}  // namespace
