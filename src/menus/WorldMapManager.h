#pragma once
// The world map: builds its level nodes from the save record (medals, completion, the unlocking
// of slot 24 by star coins, the locks of the two extra levels, the selector on the next level to
// play), shows a node's information panel when it is tapped, shows the difficulty of the part of
// the map in view, and leaves for the chosen level or back to the main menu through the closing
// transition. It sits on the map's camera object, with the CameraDrag that scrolls it.
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Routine.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"

namespace game {

class AudioManager;
class CameraDrag;
class LevelInfo;
class SaveData;

class WorldMapManager : public platform::Component {
 public:
  // Camera z where the four difficulty zones begin.
  static constexpr float kZoneStarts[] = {200.0f, 550.0f, 905.0f};
  static constexpr int kStarCoinsForSlot24 = 17;
  static constexpr int kLastSlotTime = 351;
  static constexpr float kModeInterval = 0.2f;
  static constexpr float kDeselectDelay = 0.2f;
  static constexpr float kTransitionTime = 1.0f;

  platform::Ref<platform::GameObject> lock01;
  platform::Ref<platform::GameObject> lock02;
  platform::Ref<platform::Image> skullSpr;
  platform::Ref<platform::Image> starSpr;
  platform::Ref<CameraDrag> camDrag;
  platform::AudioMixer audioMixer;
  platform::Ref<platform::GameObject> worldCanvas;
  platform::Ref<platform::GameObject> worldSelector;
  platform::Ref<platform::Animator> canvasAnim;
  platform::Ref<platform::Animator> transitionAnim;
  platform::Ref<platform::Animator> startAnim;
  platform::Ref<AudioManager> audioMan;
  platform::Ref<SaveData> saveData;
  int nextLevelToPlay = 0;
  std::vector<platform::Ref<LevelInfo>> levelInf;
  std::vector<platform::Ref<platform::GameObject>> levelsObj;
  platform::RaycastHit hit;
  int LayerGround = 0;
  platform::Ref<platform::Text> titleText;
  platform::Ref<platform::Text> bestTime;
  platform::Ref<platform::Text> deathsText;
  platform::Ref<platform::Text> completionText;
  platform::Ref<platform::GameObject> levelSelected;
  platform::Ref<platform::GameObject> lastLevelSelected;
  std::vector<platform::SpriteRef> modeSprts;
  std::vector<platform::Ref<platform::Image>> greenCoinsSPrts;
  platform::Ref<platform::Image> difMode;

  void OnStart() override;
  void OnAfterFrame() override;

  void OpenWindow(platform::GameObject* windowToOpen);
  void CloseWindow(platform::GameObject* windowToOpen);
  void PlayTransiton(int scene);
  void ReturnToMenu();

  void AssignLevelInfo();
  platform::Routine CheckForMode();
  void SelectLevel(platform::GameObject* level, bool isSelect);
  platform::Routine BeginTransition(int scene, bool toLevel);

  // The slot of a node object, or -1 when it is not one of the map's nodes.
  int SlotOf(const platform::GameObject* node) const;
  // "--:--:--" from 351 seconds on (999 means no time yet), else the seconds and " : 00".
  static std::string TimeText(int seconds);
  // The panel's best time: "Best Time: " and the unassisted best when there is one, else
  // "Assisted Best: " and the best of the runs played with an assist on, else no time.
  static std::string BestTimeText(int unassisted, int assisted);
  // 0 to 3: the difficulty zone of a camera z.
  static int ZoneOf(float z);

 private:
  platform::Routine StartSelectLevel(platform::Ref<platform::GameObject> level);
  void ShowNodeStates();
  void ShowPanel(const LevelInfo& info);
  void PlaySFX(int slot);
  platform::GameObject& Node(std::size_t slot) const;

  // Which slots the level scene has a course for.
  std::vector<bool> courses_;
};

}  // namespace game
