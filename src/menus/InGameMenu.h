#pragma once
// The level's in-game menu on "Canvas": the pause menu and the buttons of the run's end screens.
// Pause and resume, the music and sound switches, the joystick type and assist line, the
// graphics slider, leaving the level through the closing transition, the next level, saving the
// run's progress into the record and the store, and the revive request. A gamepad drives the same
// through the actions Start, Left, Right and Revive; Escape and P pause on a keyboard (Escape and
// the pad's east button close the pause menu again), and the window losing the focus or the
// application going to the background pauses a run in progress; coming back leaves it paused.
// The keys move between the panels' buttons through the level's UINavigator.
// The level runs at the game speed of the assist options, the pause menu sets it, and every way
// out of the level puts the menus' full speed back.
#include <memory>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Routine.h"
#include "platform/input/DeviceChange.h"
#include "platform/input/HandlerList.h"
#include "platform/input/InputAction.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace game {

class InputAct;
class Manager;
class PlayerMov;
class SaveData;

class InGameMenu : public platform::Component {
 public:
  static constexpr float kMusicVolume = 0.15f;
  static constexpr float kEffectsVolume = 0.6f;
  static constexpr float kTransitionSeconds = 1.2f;

  std::vector<platform::Ref<platform::Button>> activeButtons;
  platform::Ref<platform::Toggle> togglePause;
  std::vector<platform::Ref<platform::Image>> activeInputs;
  platform::Ref<PlayerMov> playerMov;
  platform::Ref<platform::Text> joyText;
  platform::Ref<Manager> manager;
  platform::Ref<platform::Animator> anim;
  platform::Ref<platform::Button> nxtButton;
  platform::Ref<platform::GameObject> transition;
  platform::Ref<platform::Slider> graphicSlider;
  std::vector<platform::Ref<platform::AudioSource>> audioSources;
  platform::Ref<platform::AudioSource> menuSFX;
  std::vector<platform::AudioClipRef> audios;
  platform::Ref<platform::Toggle> joyToggle;
  platform::Ref<platform::Toggle> assistToggle;
  float SFXVolume = 1.0f;
  platform::Ref<SaveData> saveData;
  bool nextLevelGamePad = false;
  bool menuOpened = false;
  std::shared_ptr<InputAct> controls;
  // The HUD's star-coin image, dimmed by the death sequence when a carried star is lost.
  platform::Ref<platform::Image> starCoinImg;
  // The pause menu's game speed (AssistOptions) and its value; both may be absent.
  platform::Ref<platform::Slider> gameSpeedSlider;
  platform::Ref<platform::Text> gameSpeedText;

  InGameMenu();
  ~InGameMenu() override;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void Menu(bool action);
  void ChangeMusic(bool action);
  void ChangeSFX(bool action);
  void ChangeJoystickType(bool type);
  void ChangeAssistMode(bool type);
  // The game speed slider's value, in tens of percent (5 to 10); the new speed takes over as the
  // pause menu closes.
  void ChangeGameSpeed(float tens);
  // The tutorial shows the assist line unless the player has switched it off there; the pause
  // menu's assist switch then keeps that choice for the tutorial.
  void ShowTutorialLine();
  void ChangeScene(int scene);
  void ChangeSceneGamePad(int scene);
  void NextLevel(int scene);
  void SaveProgress();
  void Revive();
  // Escape, P, the pad's Start button and its Start action (north; east only closes): opens or closes the pause menu while
  // the run goes on.
  // On an end screen it does nothing, so the screen's buttons keep working.
  void TogglePause();

  // A scene change has begun; further requests are ignored until the scene is replaced.
  bool leaving() const { return leaving_; }

 private:
  bool runOver() const;
  // The player was called away (another window, a phone's home button): a run in progress pauses.
  void PauseForInterruption();
  void Click(int clip);
  void ShowGamepadControls(bool gamepad);
  void AttachGamepadActions();
  void OnDeviceChanged(const platform::DeviceChange& change);
  void BeginExit(int scene);
  void ApplyAssistOptions();
  void ShowGameSpeed(int speed);
  platform::Routine TransitionExit(int scene);

  bool leaving_ = false;
  bool progressSaved_ = false;
  bool actionsAttached_ = false;
  bool tutorial_ = false;
  std::vector<std::pair<platform::InputAction*, platform::HandlerId>> actionHandlers_;
  platform::HandlerId deviceHandler_ = 0;
};

}  // namespace game
