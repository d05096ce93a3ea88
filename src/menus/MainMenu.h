#pragma once
// The main menu: the intro, the music, effect and graphics settings (the volumes kept in the
// player's settings file), the statistics panel, the windows it opens and closes, the start of
// the game (on to the world map), web links, quitting, deleting the stored data, and the shop
// panel's refresh, which also opens the two extra levels.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"

namespace platform {
class UserSettings;
}

namespace game {

class AudioManager;
class SaveData;
class SkinAssigner;
class WorldWater;

class MainMenu : public platform::Component {
 public:
  static constexpr float kIntroDelay = 0.8f;
  static constexpr float kTransitionTime = 1.0f;
  // A chosen skin's marker sits this far below its button.
  static constexpr float kSkinMarkerDrop = 90.0f;

  platform::Ref<platform::Animator> anim;
  platform::Ref<AudioManager> audioManager;
  platform::Ref<game::SaveData> saveData;
  std::vector<platform::Ref<platform::Text>> stats;
  platform::Ref<platform::AudioSource> musicManager;
  platform::Ref<platform::Slider> musicSlider;
  platform::Ref<platform::Slider> SFXSlider;
  platform::Ref<platform::Slider> graphicSlider;
  // The settings' switch of the colour-blind water palette.
  platform::Ref<platform::Toggle> colorBlindToggle;
  // The settings' assist options (AssistOptions): the game speed slider with its value, and the
  // ledge grace switch.
  platform::Ref<platform::Slider> gameSpeedSlider;
  platform::Ref<platform::Text> gameSpeedText;
  platform::Ref<platform::Toggle> ledgeGraceToggle;
  // The settings' render scale (platform::RenderScale): its slider, one stop for each choice, and
  // the choice written beside it.
  platform::Ref<platform::Slider> renderScaleSlider;
  platform::Ref<platform::Text> renderScaleText;
  platform::Ref<platform::Animator> transitionAnim;
  platform::AudioMixer audioMixer;

  // The shop panel.
  platform::Ref<WorldWater> waterUpdater;
  platform::Ref<platform::CanvasGroup> extraLevel01Sign;
  platform::Ref<platform::CanvasGroup> extraLevel02Sign;
  platform::Ref<platform::UIRect> selectedSkin;
  platform::Ref<platform::UIRect> selectedWater;
  platform::Ref<platform::Text> coinCounter;
  platform::Ref<platform::Text> greenCoinCounter;
  platform::Ref<platform::Text> starCoinCounter;
  platform::Ref<SkinAssigner> skinAssigner;
  std::vector<platform::Ref<platform::Button>> skinPanel;
  std::vector<platform::Ref<platform::Button>> slimePanel;
  platform::Ref<platform::GameObject> extraLevel01;
  platform::Ref<platform::GameObject> extraLevel02;
  platform::Ref<platform::Text> totalSkins;
  int greenCounter = 0;
  int starCounter = 0;

  void OnStart() override;
  void OnFrame() override;

  void StartGame();
  void Exit();
  void OpenWindow(platform::GameObject* windowToOpen);
  void CloseWindow(platform::GameObject* windowToOpen);
  void TriggerShop();
  void StartMusicLowPass(bool openShop);
  void Links(const std::string& linkURL);
  void ResetValues();
  void EditGraphicSettings(float level);
  void AssignLeaderBoard();
  void SaveData();
  void DeleteData();
  void UnlockAll();
  void LoadShop();
  // A skin button's purchase code: two digits of skin, three of price, and 0 when the skin is
  // for sale (any other digit: an achievement skin).
  void Buy(const std::string& indexAndprice);
  void ChangeWaterColor(int colorToChange);
  // The settings' colour-blind water palette: kept in the record (in memory) and shown at once.
  void ColorBlindWater(bool on);
  // The assist options, written to the settings file as they change. The speed comes in tens of
  // percent (5 to 10), as the slider gives it.
  void ChangeGameSpeed(float tens);
  void LedgeGrace(bool on);
  // The render scale, written to the settings file as it changes; the slider's stops are 50 %,
  // 75 %, 100 % and Auto, from the left.
  void ChangeRenderScale(float stop);

  // A counter of the shop: a leading 0 for 1 to 9, a single 0 for none.
  static std::string TwoDigits(int n);

 private:
  platform::Routine Intro();
  platform::Routine StartTransition();
  void PlaySFX(int slot);
  void ShowAssistOptions();
  void ShowRenderScale();
  // The music and effect volumes, kept in the player's settings file: shown at start, written
  // when the player has changed them.
  void ShowVolumes();
  void KeepVolumes();
  platform::UserSettings& Settings();
  void UnlockAchievementSkins();
  void UnlockExtraLevels();
  void PlaceMarkers();
  static void PlaceMarker(platform::Ref<platform::UIRect>& marker, const std::vector<platform::Ref<platform::Button>>& buttons,
                          int chosen);
  static void RemoveLock(platform::GameObject& holder, int child);

  float keptMusic_ = 0.0f;
  float keptSound_ = 0.0f;
};

}  // namespace game
