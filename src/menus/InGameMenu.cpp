#include "menus/InGameMenu.h"

#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UIRect.h"
#include "player/InputAct.h"
#include "player/PlayerMov.h"
#include "run/Manager.h"
#include "run/SceneNames.h"
#include "save/AssistOptions.h"
#include "save/SaveData.h"

namespace game {

namespace {

constexpr int kOpenClick = 0;
constexpr int kCloseClick = 1;
constexpr std::size_t kEffectsSource = 0;
constexpr std::size_t kMusicSource = 1;

}  // namespace

InGameMenu::InGameMenu() = default;
InGameMenu::~InGameMenu() = default;

void InGameMenu::OnStart() {
  controls = playerMov->controls;
  saveData.Reset(&platform::FindRequired(names::kDataManager).RequireComponent<SaveData>());
  anim.Reset(GetComponent<platform::Animator>());
  if (graphicSlider) {
    graphicSlider->value = static_cast<float>(saveData->graphicLevel);
    joyToggle->isOn = saveData->fixedJoy;
    assistToggle->isOn = saveData->assistMode;
    ChangeJoystickType(saveData->fixedJoy);
    ChangeAssistMode(saveData->assistMode);
  }
  ApplyAssistOptions();
  // On a desktop a controller may be plugged in or pulled out during the level.
  if (platform::Input::DesktopControls()) {
    deviceHandler_ = platform::Input::system().deviceChanged().Add(
        [this](const platform::DeviceChange& change) { OnDeviceChanged(change); });
  }
  ShowGamepadControls(playerMov->usingGamepad);
  if (playerMov->usingGamepad) AttachGamepadActions();
}

// The run starts at the chosen speed, with the grace on the character and the run marked when
// either is an assist.
void InGameMenu::ApplyAssistOptions() {
  const AssistOptions assist = AssistOptions::Load();
  platform::Time::SetTimeScale(assist.timeScale());
  playerMov->ledgeGrace = assist.ledgeGraceSeconds();
  if (assist.assisted() && manager) manager->runAssisted = true;
  ShowGameSpeed(assist.gameSpeed);
}

void InGameMenu::ShowGameSpeed(int speed) {
  if (gameSpeedSlider) gameSpeedSlider->SetValueWithoutNotify(AssistOptions::SliderOfSpeed(speed));
  if (gameSpeedText) gameSpeedText->text = AssistOptions::SpeedText(speed);
}

void InGameMenu::OnDestroy() {
  // The menus run at full speed, however the level was left.
  platform::Time::SetTimeScale(1.0f);
  if (deviceHandler_) platform::Input::system().deviceChanged().Remove(deviceHandler_);
  for (auto& [action, id] : actionHandlers_) action->performed.Remove(id);
  actionHandlers_.clear();
}

// Without a gamepad the on-screen buttons and the pause switch work and the pad's prompts are
// hidden. With one, a phone shows only the prompts; a desktop keeps the mouse working as well.
void InGameMenu::ShowGamepadControls(bool gamepad) {
  const bool pointerUsable = !gamepad || platform::Input::DesktopControls();
  for (const auto& button : activeButtons) button->interactable = pointerUsable;
  // A prompt is an image with its key's name on it: the whole prompt shows or hides.
  for (const auto& image : activeInputs) image->gameObject().SetActive(gamepad);
  if (togglePause) togglePause->interactable = pointerUsable;
}

void InGameMenu::AttachGamepadActions() {
  if (actionsAttached_ || !controls) return;
  actionsAttached_ = true;
  auto gameplay = controls->Gameplay();
  auto attach = [this](platform::InputAction& action, std::function<void()> call) {
    const platform::HandlerId id = action.performed.Add([this, call](platform::CallbackContext&) {
      // An ad on screen has the pad to itself; a hidden menu (the tutorial's prompts) hears nothing.
      if (isActiveAndEnabled() && !platform::Ads::Service().isShowing()) call();
    });
    actionHandlers_.emplace_back(&action, id);
  };
  attach(gameplay.Start(), [this] { TogglePause(); });
  attach(gameplay.Left(), [this] { ChangeSceneGamePad(names::kLevelScene); });
  attach(gameplay.Right(), [this] { ChangeSceneGamePad(names::kWorldMapScene); });
  attach(gameplay.Revive(), [this] { Revive(); });
}

void InGameMenu::OnDeviceChanged(const platform::DeviceChange& change) {
  if (change.kind == platform::DeviceChange::Kind::Added) AttachGamepadActions();
  // The player controller has taken the change before the menu hears of it.
  ShowGamepadControls(playerMov && playerMov->usingGamepad);
}

void InGameMenu::OnFrame() {
  // The pad's own Start button pauses as Escape does, beside the north button's Start action.
  const platform::Gamepad* pad = platform::Input::system().currentGamepad();
  const bool pauseKey = platform::Input::GetKeyDown("escape") || platform::Input::GetKeyDown("p") ||
                        (pad && pad->PressedThisFrame(platform::GamepadButton::Start));
  if (pauseKey && !platform::Ads::Service().isShowing()) TogglePause();
  // The pad's east button is a menu's back: it closes the pause menu, as Escape does.
  if (pad && pad->PressedThisFrame(platform::GamepadButton::East) && menuOpened) TogglePause();
  if (platform::Input::FocusLost()) PauseForInterruption();
}

void InGameMenu::PauseForInterruption() {
  if (!menuOpened && !runOver() && !leaving_) Menu(true);
}

// Coming back to the front leaves the pause menu up: the player resumes when ready.
void InGameMenu::OnApplicationPause(bool paused) {
  if (paused) PauseForInterruption();
}

bool InGameMenu::runOver() const { return manager && (manager->timeOut || manager->runFinished); }

void InGameMenu::TogglePause() {
  if (runOver() || leaving_) return;
  Menu(!menuOpened);
}

void InGameMenu::Click(int clip) {
  const auto index = static_cast<std::size_t>(clip);
  if (!menuSFX || index >= audios.size() || !audios[index]) return;
  menuSFX->PlayOneShot(audios[index], SFXVolume);
}

void InGameMenu::Menu(bool action) {
  menuOpened = !menuOpened;
  if (anim) anim->SetBool("OpenMenu", action);
  platform::Time::SetTimeScale(action ? 0.0f : AssistOptions::Load().timeScale());
  Click(action ? kOpenClick : kCloseClick);
  // The pause switch follows however the menu was opened or closed (a key, a pad, a button).
  if (togglePause) togglePause->SetIsOnWithoutNotify(action);
  // The pause menu is the level's settings window: what was set there is kept as it closes.
  if (!action && saveData) saveData->SaveSettings();
}

void InGameMenu::ChangeMusic(bool action) {
  audioSources.at(kMusicSource)->volume = action ? kMusicVolume : 0.0f;
  Click(action ? kOpenClick : kCloseClick);
}

void InGameMenu::ChangeSFX(bool action) {
  audioSources.at(kEffectsSource)->volume = action ? kEffectsVolume : 0.0f;
  SFXVolume = action ? 1.0f : 0.0f;
}

void InGameMenu::ChangeJoystickType(bool type) {
  PlayerMov& mov = *playerMov;
  // On a phone a gamepad replaces the on-screen sticks; a desktop keeps them for the mouse.
  if (mov.usingGamepad && !platform::Input::DesktopControls()) {
    mov.fixedJoy->gameObject().SetActive(false);
    mov.dynamicJoy->gameObject().SetActive(false);
    return;
  }
  if (type) {
    mov.fixedJoy->gameObject().SetActive(false);
    mov.dynamicJoy->gameObject().SetActive(true);
    mov.joystickSelected = mov.dynamicJoy;
    if (joyText) joyText->text = "Dynamic Joystick";
  } else {
    mov.dynamicJoy->gameObject().SetActive(false);
    mov.fixedJoy->gameObject().SetActive(true);
    mov.fixedJoy->gameObject().RequireComponent<platform::UIRect>().anchoredPosition = glm::vec2(0.0f);
    mov.joystickSelected = mov.fixedJoy;
    if (joyText) joyText->text = "Fixed Joystick";
  }
  saveData->fixedJoy = type;
}

void InGameMenu::ChangeAssistMode(bool type) {
  playerMov->assistTrail->SetEnabled(type);
  saveData->assistMode = type;
  if (tutorial_) AssistOptions::SetTutorialLine(type);
}

void InGameMenu::ShowTutorialLine() {
  tutorial_ = true;
  if (saveData->assistMode || !AssistOptions::Load().tutorialLine) return;
  playerMov->assistTrail->SetEnabled(true);
  if (assistToggle) assistToggle->SetIsOnWithoutNotify(true);
}

void InGameMenu::ChangeGameSpeed(float tens) {
  const AssistOptions assist = AssistOptions::SetGameSpeed(AssistOptions::SpeedOfSlider(tens));
  if (assist.assisted() && manager) manager->runAssisted = true;
  ShowGameSpeed(assist.gameSpeed);
  // Changed with the menu shut (a script, a binding): the level takes the speed at once.
  if (!menuOpened) platform::Time::SetTimeScale(assist.timeScale());
}

void InGameMenu::ChangeScene(int scene) {
  if (!menuOpened) return;
  BeginExit(scene);
}

void InGameMenu::ChangeSceneGamePad(int scene) {
  if (!menuOpened) return;
  if (manager->runFinished && !nextLevelGamePad) {
    nextLevelGamePad = true;
    if (scene == names::kLevelScene) {
      // The finished run's results go to the store as the end screen's buttons send them.
      SaveProgress();
      NextLevel(names::kWorldMapScene);
      return;
    }
    if (scene == names::kWorldMapScene && nxtButton->interactable) {
      SaveProgress();
      NextLevel(names::kLevelScene);
      return;
    }
  }
  if (runOver()) SaveProgress();
  BeginExit(scene);
}

// A next level that has no course yet is shown on the world map instead, as coming soon.
void InGameMenu::NextLevel(int scene) {
  if (leaving_) return;
  saveData->currentLevel += 1;
  const auto next = static_cast<std::size_t>(saveData->currentLevel);
  const bool hasCourse = next < manager->levelList.size() && manager->levelList[next];
  if (scene == names::kLevelScene && !hasCourse) {
    platform::Log::Info("Level " + std::to_string(saveData->currentLevel + 1) + " is coming soon: back to the world map");
    scene = names::kWorldMapScene;
  }
  BeginExit(scene);
}

// The run's counters are added once, however many buttons ask; every call stores the record.
void InGameMenu::SaveProgress() {
  SaveData& record = platform::FindRequired(names::kDataManager).RequireComponent<SaveData>();
  if (!progressSaved_) {
    progressSaved_ = true;
    const PlayerMov& mov = *playerMov;
    record.totalCoins += mov.totalCoins;
    record.totalCandies += mov.numPowerUps;
    record.totalJumps += mov.numJumps;
    record.totalDeaths += mov.numDeaths;
  }
  record.Save();
}

void InGameMenu::Revive() {
  if (!menuOpened) return;
  Manager& run = platform::FindRequired(names::kManager).RequireComponent<Manager>();
  if (run.timer <= 0.0f) run.RevivePlayer();
}

// One scene change per scene: a second request (a double click, a pad press during the closing
// transition) would count the next level twice.
void InGameMenu::BeginExit(int scene) {
  if (leaving_) return;
  leaving_ = true;
  platform::Time::SetTimeScale(1.0f);
  // Leaving from the pause menu closes it too; an end screen's buttons have saved already.
  if (!runOver() && saveData) saveData->SaveSettings();
  StartRoutine(TransitionExit(scene));
}

platform::Routine InGameMenu::TransitionExit(int scene) {
  transition->RequireComponent<platform::Animator>().Play("TransClose");
  co_await platform::Wait{kTransitionSeconds};
  platform::Engine& engine = platform::Engine::Current();
  // The menu and the map come with their own scenes; until a build has them, leaving the level
  // goes back to the start.
  if (engine.ScenePath(scene).empty()) {
    platform::Log::Warning("Scene " + std::to_string(scene) + " is not in this build; going to the start scene");
    scene = names::kStartScene;
  }
  engine.LoadScene(scene);
}

PLATFORM_REGISTER_COMPONENT(InGameMenu) {
  type.Field("activeButtons", &InGameMenu::activeButtons)
      .Field("togglePause", &InGameMenu::togglePause)
      .Field("activeInputs", &InGameMenu::activeInputs)
      .Field("playerMov", &InGameMenu::playerMov)
      .Field("joyText", &InGameMenu::joyText)
      .Field("manager", &InGameMenu::manager)
      .Field("anim", &InGameMenu::anim)
      .Field("nxtButton", &InGameMenu::nxtButton)
      .Field("transition", &InGameMenu::transition)
      .Field("graphicSlider", &InGameMenu::graphicSlider)
      .Field("audioSources", &InGameMenu::audioSources)
      .Field("menuSFX", &InGameMenu::menuSFX)
      .Field("audios", &InGameMenu::audios)
      .Field("joyToggle", &InGameMenu::joyToggle)
      .Field("assistToggle", &InGameMenu::assistToggle)
      .Field("SFXVolume", &InGameMenu::SFXVolume).Min(0)
      .Field("saveData", &InGameMenu::saveData)
      .Field("nextLevelGamePad", &InGameMenu::nextLevelGamePad)
      .Field("menuOpened", &InGameMenu::menuOpened)
      .Field("starCoinImg", &InGameMenu::starCoinImg)
      .Field("gameSpeedSlider", &InGameMenu::gameSpeedSlider)
      .Field("gameSpeedText", &InGameMenu::gameSpeedText)
      .Op("Menu", &InGameMenu::Menu)
      .Op("ChangeMusic", &InGameMenu::ChangeMusic)
      .Op("ChangeSFX", &InGameMenu::ChangeSFX)
      .Op("ChangeJoystickType", &InGameMenu::ChangeJoystickType)
      .Op("ChangeAssistMode", &InGameMenu::ChangeAssistMode)
      .Op("ChangeGameSpeed", &InGameMenu::ChangeGameSpeed)
      .Op("ChangeScene", &InGameMenu::ChangeScene)
      .Op("ChangeSceneGamePad", &InGameMenu::ChangeSceneGamePad)
      .Op("NextLevel", &InGameMenu::NextLevel)
      .Op("SaveProgress", &InGameMenu::SaveProgress)
      .Op("Revive", &InGameMenu::Revive)
      .Op("TogglePause", &InGameMenu::TogglePause);
}

}  // namespace game
