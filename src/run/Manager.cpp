#include "run/Manager.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/DataError.h"
#include "platform/data/Prefab.h"
#include "platform/data/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/ListEntry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "run/CameraFollower.h"
#include "run/EventManager.h"
#include "run/LevelCourses.h"
#include "run/SceneNames.h"
#include "run/TimeOut.h"
#include "player/PlayerMov.h"
#include "player/PowerUpUI.h"
#include "menus/InGameMenu.h"
#include "save/SaveData.h"
#include "water/Water.h"
#include "water/WaterPalette.h"

namespace game {

namespace {

constexpr glm::vec4 kWarningColour{1.0f, 0.0f, 0.0f, 1.0f};
constexpr glm::vec4 kTimerColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kLostStarColour{0.0f, 0.0f, 0.0f, 0.5f};
constexpr float kPitchFloor = 0.5f;
constexpr float kPitchStep = 0.07f;
constexpr float kPitchInterval = 0.1f;
// The finish opens the next slot only up to this level; later slots open by other rules.
constexpr int kLastLevelOpenedByFinish = 20;

// The level's canvas, shown or not: the tutorial hides it while its prompts show, and a death
// then must still dim the star. Looked up by name only where the scene gives the manager none.
InGameMenu& CanvasMenu(const platform::Ref<platform::GameObject>& canvas) {
  platform::GameObject& holder = canvas ? *canvas.get() : platform::FindRequired(names::kCanvas);
  return holder.RequireComponent<InGameMenu>();
}

}  // namespace

std::string Manager::TimerText(float timer) {
  if (std::isinf(timer)) return "\u221E";
  // nearbyint rounds half-way cases to the even neighbour in the default rounding mode.
  const float shown = std::nearbyint(timer * 10.0f) / 10.0f;
  char buf[32];
  // A tiny negative value rounds to negative zero, which would print as "-0"; the comparison
  // treats both zeros alike and puts plain zero in its place.
  const auto result = std::to_chars(buf, buf + sizeof buf, shown == 0.0f ? 0.0f : shown);
  return std::string(buf, result.ptr);
}

// The ticks are sixtieths of the current scene second, padded to two digits: at 10.125 for both
// arguments, 607 % 60 gives 7 and the text is "10 : 07".
std::string Manager::TimeOutText(float runTimer, float sceneTime) {
  const long seconds = std::lrint(runTimer);
  const int ticks = static_cast<int>(sceneTime * 60.0f) % 60;
  return std::to_string(seconds) + " : " + (ticks <= 9 ? "0" : "") + std::to_string(ticks);
}

std::string Manager::FinishText(int seconds) { return std::to_string(seconds) + " : 00"; }

PlayerMov* Manager::playerMov() const { return &player->RequireComponent<PlayerMov>(); }
Water* Manager::waterCS() const { return &water->RequireComponent<Water>(); }

void Manager::OnStart() {
  transitionAnim->Play("TransOpen");
  maxTime = kRunLength;
  saveData.Reset(&platform::FindRequired(names::kDataManager).RequireComponent<SaveData>());
  // Needs saveData, which supplies the graphics level and the choice of colour table.
  ChangeWater(0);
  eventManager.Reset(GetComponent<EventManager>());
  // The class name needs its namespace here, because inside Manager a bare TimeOut means the
  // method.
  timeOutCS.Reset(GetComponent<game::TimeOut>());
  if (levelTest) {
    // Subtracting frame time from infinity leaves infinity, so a level test never times out by
    // itself and its bar stays full.
    maxTime = std::numeric_limits<float>::infinity();
  } else {
    BuildCourse(static_cast<std::size_t>(saveData->currentLevel));
  }
  StartRoutine(WaitForStart(LevelTitle(static_cast<std::size_t>(saveData->currentLevel))));
  shouldCount = true;
  timer = maxTime;
  // Replaces whatever value the field held: the character's place at start-up is where PlayerDeath
  // puts it back.
  spawnpoint = player->transform().position();
  camFoll.Reset(&platform::FindRequired(names::kCamera).RequireComponent<CameraFollower>());
}

// A slot without a course says so in the log and the run still starts, rather than the whole
// start-up failing.
void Manager::BuildCourse(std::size_t slot) {
  if (slot >= levelList.size() || !levelList[slot]) {
    platform::Log::Error("No course template for level slot " + std::to_string(slot));
    return;
  }
  platform::Engine& engine = platform::Engine::Current();
  try {
    engine.Instantiate(*levelList[slot], glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  } catch (const platform::DataError& e) {
    // Nothing of the course is built and there is nothing to play: the load fails as for a bad
    // scene file, and the player goes back to the map to choose again.
    engine.ReportLoadError(e.what());
    engine.LoadScene(names::kWorldMapScene);
  }
}

// The world map fills the record's titles; a level entered without a visit to it reads the
// title its node carries from the map's scene file, so the banner is the same either way.
std::string Manager::LevelTitle(std::size_t slot) const {
  if (slot < saveData->titleName.size()) return saveData->titleName[slot];
  const std::vector<std::string> titles =
      LevelCourses::Titles(platform::Engine::Current().ScenePath(names::kWorldMapScene));
  if (slot < titles.size() && !titles[slot].empty()) return titles[slot];
  return "Level " + std::to_string(slot + 1);
}

// The message is taken by value so that the coroutine owns it; a reference to the caller's
// temporary would dangle after the wait.
platform::Routine Manager::WaitForStart(std::string message) {
  co_await platform::Wait{1.0};
  levelCheckAnim->transform().RequireChild(0).gameObject().RequireComponent<platform::Text>().text = message;
  levelCheckAnim->Play("LevelCheck");
}

void Manager::OnFrame() {
  const float dt = platform::Time::deltaTime();
  runTimer += dt;
  // The countdown can be halted separately, while runTimer keeps adding up for the time-out text.
  if (shouldCount) timer -= dt;
  timerFill->fillAmount = std::clamp(timer / kTimerBarLength, 0.0f, 1.0f);
  // The upper limit trims time added from elsewhere; the lower one keeps the text from going
  // negative. The bar above has its own clamp, as it is filled before these run.
  if (timer > maxTime) timer = maxTime;
  if (timer < 0.0f) timer = 0.0f;
  // TimeOut clears shouldCount, so a timer resting at zero does not end the run again on the next
  // frame.
  if (timer <= 0.0f && shouldCount) TimeOut();
  UpdateTimerLook();
  timerText->text = TimerText(timer);
}

// Runs after the time-out check. Once timeOut is set neither branch applies, which keeps the last
// colour on screen and leaves the pitch to PitchDownMusic. After a finish, counting has stopped
// without a time-out, so the normal look returns even with under ten seconds left.
void Manager::UpdateTimerLook() {
  if (timer < kWarningTime && shouldCount) {
    timerText->color = kWarningColour;
    bckMusic->pitch = kWarningPitch;
  } else if (!timeOut) {
    timerText->color = kTimerColour;
    bckMusic->pitch = 1.0f;
  }
}

void Manager::TimeOut() {
  timeOut = true;
  const std::string runTime = TimeOutText(runTimer, platform::Time::timeSinceLevelLoad());
  waterCS()->moveSpeed = 0.0f;
  shouldCount = false;
  bckMusic->pitch = 1.0f;
  PlayerMov* mov = playerMov();
  mov->inGameMenu->menuOpened = true;
  platform::Rigidbody* body = &player->RequireComponent<platform::Rigidbody>();
  body->velocity = glm::vec3(0.0f);
  // With its velocity cleared and gravity off the character hangs where it was; RevivePlayer
  // switches gravity on again.
  body->useGravity = false;
  timeOutCS->LoadGameStats(runTime, mov->numDeaths, mov->totalCoins, mov->starCoinPicked);
  canvas->RequireComponent<platform::Animator>().Play("TimeOut");
  StartRoutine(PitchDownMusic());
}

// The floor is tested before each step, so the last step may pass it: from 1.0, seven steps reach
// about 0.51 and an eighth ends the fall near 0.44.
platform::Routine Manager::PitchDownMusic() {
  // Reads the pitch afresh each time: a revive does not stop the fall.
  while (bckMusic->pitch > kPitchFloor) {
    bckMusic->pitch -= kPitchStep;
    co_await platform::Wait{kPitchInterval};
  }
  platform::Log::Info("Finish");
}

void Manager::FinishRun() {
  // A run that has timed out is over until a revive; the line does not count.
  if (timeOut) return;
  runFinished = true;
  const int seconds = static_cast<int>(platform::Time::timeSinceLevelLoad());
  const std::string runTime = FinishText(seconds);
  // The water object may be gone by now, so its component is looked up only while the reference
  // holds.
  if (water) waterCS()->moveSpeed = 0.0f;
  // Stops the countdown, so the time cannot run out behind the finish screen.
  shouldCount = false;
  bckMusic->Stop();
  PlayerMov* mov = playerMov();
  mov->inGameMenu->menuOpened = true;
  jumpButton->SetEnabled(false);
  mov->movSpeed = 0.0f;
  platform::Rigidbody* body = &player->RequireComponent<platform::Rigidbody>();
  body->velocity = glm::vec3(0.0f);
  body->isKinematic = true;
  mov->joystickSelected->SetEnabled(false);
  timeOutCS->LoadGameStats(runTime, mov->numDeaths, mov->totalCoins, mov->starCoinPicked);
  RecordFinish(seconds);
}

void Manager::RecordFinish(int seconds) {
  PlayerMov* mov = playerMov();
  SaveData& record = *saveData;
  const int c = record.currentLevel;
  const auto slot = static_cast<std::size_t>(c);
  // A slot the record has no entries for (set by hand or by a script) records nothing.
  if (!record.HoldsLevelSlot(c)) {
    platform::Log::Error("Level slot " + std::to_string(c) + " is not in the save record; the run is not recorded");
    canvas->RequireComponent<platform::Animator>().Play("RunCompleted");
    CanvasMenu(canvas).nxtButton->interactable = false;
    return;
  }
  // In memory only: the results screen stores them as the player leaves it.
  record.runResultsPending = true;
  if (mov->starCoinPicked) record.levelsStars[slot] = true;
  if (mov->numDeaths == 0) record.levelsSkulls[slot] = true;
  canvas->RequireComponent<platform::Animator>().Play("RunCompleted");
  platform::Log::Info(std::to_string(c));
  // The last slot has none after it: nothing opens and there is no next level.
  const bool hasNext = slot + 1 < record.levelsData.size();
  if (hasNext && record.levelsData[slot + 1] == 0 && c <= kLastLevelOpenedByFinish) record.levelsData[slot + 1] = 1;
  record.levelsData[slot] = 2;
  int& best = (runAssisted ? record.levelsAssistedTime : record.levelsTime)[slot];
  if (seconds < best) best = seconds;
  record.levelsDeaths[slot] += mov->numDeaths;
  if (mov->greenCoins > record.levelsGreenCoins[slot]) record.levelsGreenCoins[slot] = mov->greenCoins;
  CanvasMenu(canvas).nxtButton->interactable = hasNext && record.levelsData[slot + 1] > 0;
}

void Manager::SpawnPowerUp(glm::vec3 spawnPos) {
  if (powerUp.empty()) {
    platform::Log::Error("'" + gameObject().path() + "' has no power-up templates to spawn");
    return;
  }
  const int index = platform::Random::Range(0, static_cast<int>(powerUp.size()));
  const platform::PrefabRef* chosen = platform::EntryAt(powerUp, index, *this, "powerUp");
  // Two different gaps end here: no entry for the index, or an entry that holds no template.
  if (!chosen || !*chosen) return;
  platform::Engine::Current().Instantiate(**chosen, spawnPos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// The argument is ignored; the look follows the save record. The material goes on before the
// colour, because the colour is written into the renderer's current material and a later swap
// would drop it. The camera background takes the same colour.
void Manager::ChangeWater(int /*level*/) {
  platform::MeshRenderer& renderer = water->RequireComponent<platform::MeshRenderer>();
  if (const platform::MaterialRef* m = platform::EntryAt(waterMats, saveData->graphicLevel, *this, "waterMats")) {
    renderer.SetMaterial(*m);
  }
  const glm::vec4* colour = WaterTables<glm::vec4>{colors, "colors", colorBlindColors, "colorBlindColors"}.Entry(*saveData, *this);
  if (!colour) return;
  renderer.material().SetColor("WaterColor", *colour);
  platform::FindRequired(names::kCamera).RequireComponent<platform::Camera>().backgroundColor = *colour;
}

WaterTables<platform::TextureRef> Manager::WaterFallTextures() const {
  return {waterFallMats, "waterFallMats", colorBlindWaterFallMats, "colorBlindWaterFallMats"};
}

// The fraction is cut off, so 1.9 selects level 1. The level is stored first because ChangeWater
// reads it back from the record.
void Manager::EditGraphicSettings(float level) {
  saveData->graphicLevel = static_cast<int>(level);
  ChangeWater(0);
}

platform::Routine Manager::PlayerDeath() { return PlayerDeath(DeathKind::Water); }

platform::Routine Manager::PlayerDeath(DeathKind kind) {
  deathKind = kind;
  return DeathSequence();
}

bool Manager::Dying() const { return !respawned_ && platform::Time::time() < respawnTime_ + kRespawnDelay; }

platform::Routine Manager::DeathSequence() {
  respawnTime_ = platform::Time::time() + kRespawnDelay;
  respawned_ = false;
  eventManager->PlayerDies();
  // Held weakly across the waits: a character or water removed meanwhile ends the sequence.
  const platform::Ref<Water> waterComponent(waterCS());
  const platform::Ref<PlayerMov> mov(playerMov());
  waterComponent->moveSpeed = kDeathWaterSpeed;
  mov->numDeaths += 1;
  // What only shows the death (the star image, the trail) is logged when the scene lacks it;
  // the character still comes back.
  if (!mov->starCoinSecured) {
    mov->starCoinPicked = false;
    platform::Engine::CallHook(*this, "PlayerDeath",
                               [this] { CanvasMenu(canvas).starCoinImg->color = kLostStarColour; });
  }
  mov->PlayerHit();
  platform::Ref<platform::TrailRenderer> trail;
  glm::vec4 trailColour{1.0f};
  platform::Engine::CallHook(*this, "PlayerDeath", [&] {
    trail.Reset(&player->transform().RequireChild(1).gameObject().RequireComponent<platform::TrailRenderer>());
    trailColour = trail->material().GetColor();
    trail->material().SetColor(glm::vec4(glm::vec3(trailColour), 0.0f));
  });

  co_await platform::Wait{kRespawnDelay};
  respawned_ = true;
  if (!waterComponent || !mov) co_return;
  waterComponent->targetPos = spawnpoint - glm::vec3(0.0f, waterRepInt, 0.0f);
  waterComponent->shouldMove = false;
  mov->numberOfJumps = mov->maxJumps;
  player->transform().SetPosition(spawnpoint);
  player->RequireComponent<platform::Rigidbody>().useGravity = true;

  co_await platform::Wait{kTrailRestoreDelay};
  if (trail) trail->material().SetColor(glm::vec4(glm::vec3(trailColour), 1.0f));
  platform::FindRequired(names::kCamera).RequireComponent<CameraFollower>().target_Offset = camOffset;
}

void Manager::RevivePlayer() {
  if (playerRevived) return;
  playerRevived = true;
  timeOut = false;
  timer = maxTime;
  StartRoutine(PlayerDeath(DeathKind::Revive));
  waterCS()->shouldMove = true;
  saveData->totalRevives += 1;
  PlayerMov* mov = playerMov();
  mov->greenCoins = 0;
  mov->starCoinPicked = false;
  mov->starCoinSecured = false;
  mov->totalCoins = 0;
  player->RequireComponent<platform::Rigidbody>().useGravity = true;
  platform::FindRequired(names::kMessagesCanvas).RequireComponent<PowerUpUI>().GreenCoinActivation(0);
  mov->SetEnabled(true);
  canvas->RequireComponent<platform::Animator>().Play("CloseTimeOut");
  // The end screen has closed: the menu is shut again, so the next pause opens it rather than
  // shutting a menu nobody sees.
  mov->inGameMenu->menuOpened = false;
  shouldCount = true;
}

PLATFORM_REGISTER_COMPONENT(Manager) {
  type.Field("levelList", &Manager::levelList)
      .Field("spawnpoint", &Manager::spawnpoint)
      .Field("playerRevived", &Manager::playerRevived)
      .Field("levelTest", &Manager::levelTest)
      .Field("camOffset", &Manager::camOffset)
      .Field("camFoll", &Manager::camFoll)
      .Field("powerUp", &Manager::powerUp)
      .Field("runTimer", &Manager::runTimer)
      .Field("runFinished", &Manager::runFinished)
      .Field("runAssisted", &Manager::runAssisted)
      .Field("waterRepInt", &Manager::waterRepInt).Min(0)
      .Field("waterMats", &Manager::waterMats)
      .Field("colors", &Manager::colors)
      .Field("waterFallMats", &Manager::waterFallMats)
      .Field("colorBlindColors", &Manager::colorBlindColors)
      .Field("colorBlindWaterFallMats", &Manager::colorBlindWaterFallMats)
      .Field("bckMusic", &Manager::bckMusic)
      .Field("timerText", &Manager::timerText)
      .Field("timerFill", &Manager::timerFill)
      .Field("jumpButton", &Manager::jumpButton)
      .Field("player", &Manager::player)
      .Field("water", &Manager::water)
      .Field("canvas", &Manager::canvas)
      .Field("levelCheckAnim", &Manager::levelCheckAnim)
      .Field("transitionAnim", &Manager::transitionAnim)
      .Field("eventManager", &Manager::eventManager)
      .Field("saveData", &Manager::saveData)
      .Field("timeOutCS", &Manager::timeOutCS)
      .Field("timeOut", &Manager::timeOut)
      .Field("timer", &Manager::timer)
      .Field("maxTime", &Manager::maxTime)
      .Field("shouldCount", &Manager::shouldCount)
      .Op("EditGraphicSettings", &Manager::EditGraphicSettings)
      .Op("ChangeWater", &Manager::ChangeWater)
      .Op("TimeOut", &Manager::TimeOut)
      .Op("FinishRun", &Manager::FinishRun)
      .Op("RevivePlayer", &Manager::RevivePlayer);
}

}  // namespace game
