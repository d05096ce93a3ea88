#pragma once
// The controller of one run of one level: builds the course, counts the run timer down, ends
// the run at time-out or at the finish line, writes the level's results into the save record,
// runs the death sequence that every deadly contact starts and the once-per-run revive.
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Routine.h"
#include "platform/data/ValueCodec.h"
#include "platform/scene/Component.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"
#include "run/DeathKind.h"
#include "water/WaterPalette.h"

namespace game {

class CameraFollower;
class EventManager;
class TimeOut;
class SaveData;
class PlayerMov;
class Water;

class Manager : public platform::Component {
 public:
  static constexpr float kRunLength = 60.0f;
  static constexpr float kTimerBarLength = 60.0f;
  static constexpr float kWarningTime = 10.0f;
  static constexpr float kWarningPitch = 1.075f;
  static constexpr float kRespawnDelay = 0.125f;
  static constexpr float kTrailRestoreDelay = 1.0f;
  static constexpr float kDeathWaterSpeed = 5.0f;

  std::vector<platform::PrefabRef> levelList;
  glm::vec3 spawnpoint{0.0f};
  bool playerRevived = false;
  bool levelTest = false;
  glm::vec3 camOffset{0.0f};
  platform::Ref<CameraFollower> camFoll;
  std::vector<platform::PrefabRef> powerUp;
  float runTimer = 0.0f;
  bool runFinished = false;
  // An assist (AssistOptions) was on at some point of the run: its time is recorded as an
  // assisted best, apart from the unassisted ones.
  bool runAssisted = false;
  float waterRepInt = 20.0f;
  std::vector<platform::MaterialRef> waterMats;
  std::vector<glm::vec4> colors;
  std::vector<platform::TextureRef> waterFallMats;
  // The same two tables for the colour-blind water setting.
  std::vector<glm::vec4> colorBlindColors;
  std::vector<platform::TextureRef> colorBlindWaterFallMats;
  platform::Ref<platform::AudioSource> bckMusic;
  platform::Ref<platform::Text> timerText;
  platform::Ref<platform::Image> timerFill;
  platform::Ref<platform::Image> jumpButton;
  platform::Ref<platform::GameObject> player;
  platform::Ref<platform::GameObject> water;
  platform::Ref<platform::GameObject> canvas;
  platform::Ref<platform::Animator> levelCheckAnim;
  platform::Ref<platform::Animator> transitionAnim;
  platform::Ref<EventManager> eventManager;
  platform::Ref<SaveData> saveData;
  platform::Ref<game::TimeOut> timeOutCS;
  bool timeOut = false;
  float timer = 40.0f;
  float maxTime = 0.0f;
  bool shouldCount = false;
  // What started the latest death sequence: only what the player is shown of it depends on it.
  DeathKind deathKind = DeathKind::Water;

  void OnStart() override;
  void OnFrame() override;
  // A death sequence has started and not yet put the character back at the respawn point.
  bool Dying() const;

  platform::Routine WaitForStart(std::string message);
  void BuildCourse(std::size_t slot);
  std::string LevelTitle(std::size_t slot) const;
  void EditGraphicSettings(float level);
  void ChangeWater(int level);
  // The waterfall textures of both palettes.
  WaterTables<platform::TextureRef> WaterFallTextures() const;
  // The death sequence, started by what killed the character, which says how it died (the
  // water, when it does not say).
  platform::Routine PlayerDeath();
  platform::Routine PlayerDeath(DeathKind kind);
  void SpawnPowerUp(glm::vec3 spawnPos);
  void TimeOut();
  void FinishRun();
  void RevivePlayer();

  // The text the timer shows: tenths, ties to even, shortest form ("59.9", "60", "0").
  static std::string TimerText(float timer);
  // The run time at a time-out: rounded run seconds, " : ", the scene's ticks (46 : 33).
  static std::string TimeOutText(float runTimer, float sceneTime);
  // The run time at the finish: whole scene seconds and " : 00" (87 : 00).
  static std::string FinishText(int seconds);

 private:
  platform::Routine DeathSequence();
  // The latest death sequence: when it is due to put the character back, and whether it has.
  // A sequence stopped with its killer's object counts as dying no later than twice its wait.
  float respawnTime_ = -1.0f;
  bool respawned_ = true;
  platform::Routine PitchDownMusic();
  PlayerMov* playerMov() const;
  Water* waterCS() const;
  void UpdateTimerLook();
  void RecordFinish(int seconds);
};

}  // namespace game
