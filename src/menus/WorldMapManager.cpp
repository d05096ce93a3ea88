/*
 * Carries the save record into the map's nodes, and the player's choice of node back into the
 * record. OnStart fills each LevelInfo and places the selector; after that, taps and MapNavigation
 * both go through SelectLevel, which moves the camera and fills the panel from the node's
 * LevelInfo. A slot number ties everything together: it indexes the node list, the info list, the
 * record's arrays and courses_. PlayTransiton stores the last selected slot as the current level
 * before BeginTransition loads the scene.
 */
#include "menus/WorldMapManager.h"

#include <algorithm>

#include "menus/CameraDrag.h"
#include "menus/LevelInfo.h"
#include "menus/WindowAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/scene/Layers.h"
#include "platform/ui/Canvas.h"
#include "run/AudioManager.h"
#include "run/LevelCourses.h"
#include "run/SceneNames.h"
#include "save/SaveData.h"

namespace game {

namespace {

constexpr const char* kLowpass = "Lowpass";
// Set when the map starts the menu music itself; BeginTransition sets kOpenLowpass just before it
// loads a scene.
constexpr float kMenuMusicLowpass = 1000.0f;
constexpr float kOpenLowpass = 22000.0f;

constexpr glm::vec4 kOutline{0.145f, 0.0784f, 0.2078f, 1.0f};
constexpr glm::vec4 kSelectedOutline{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGreen{0.56f, 1.0f, 0.0f, 1.0f};
constexpr glm::vec4 kRed{1.0f, 0.16f, 0.25f, 1.0f};
constexpr glm::vec4 kTutorialBlue{0.05f, 0.69f, 0.94f, 1.0f};
constexpr glm::vec4 kComingSoon{0.78f, 0.84f, 0.95f, 1.0f};
// A locked node's top is shaded down to this.
constexpr glm::vec4 kLockedTint{0.55f, 0.55f, 0.62f, 1.0f};

// Slots count from 0, so slot 22 is the map's 23rd node.
constexpr int kLockedSlot1 = 22;
constexpr int kLockedSlot2 = 23;
constexpr int kStarCoinSlot = 24;
constexpr const char* kTutorial = "Tutorial";

// How far a completed node's texture moves sideways, by slot.
float CompletedShift(int slot) {
  if (slot == 0) return 0.0f;
  if (slot == 6 || slot == 13) return -0.2f;
  if (slot >= 22) return 0.4f;
  return 0.2f;
}

}  // namespace

std::string WorldMapManager::TimeText(int seconds) {
  if (seconds >= kLastSlotTime) return "--:--:--";
  return std::to_string(seconds) + " : 00";
}

std::string WorldMapManager::BestTimeText(int unassisted, int assisted) {
  // Only a missing unassisted time lets the assisted one through: 999 and 120 give "Assisted Best:
  // 120 : 00", while 300 and 120 give "Best Time: 300 : 00". With neither, the text is "Best Time:
  // --:--:--".
  if (unassisted >= kLastSlotTime && assisted < kLastSlotTime) return "Assisted Best: " + TimeText(assisted);
  return "Best Time: " + TimeText(unassisted);
}

int WorldMapManager::ZoneOf(float z) {
  int zone = 0;
  // Adds one for each start reached, the start itself included: z 200 is zone 1, and z 600 passes
  // 200 and 550 and so is zone 2.
  for (const float start : kZoneStarts) zone += z >= start;
  return zone;
}

void WorldMapManager::PlaySFX(int slot) { audioMan->PlaySFX(slot); }

platform::GameObject& WorldMapManager::Node(std::size_t slot) const { return *levelsObj.at(slot); }

int WorldMapManager::SlotOf(const platform::GameObject* node) const {
  for (std::size_t i = 0; i < levelsObj.size(); ++i) {
    // Without the null test, a null node would match an empty entry in the list instead of giving
    // -1.
    if (node && levelsObj[i].get() == node) return static_cast<int>(i);
  }
  return -1;
}

// The order matters: AssignLevelInfo needs saveData, and ShowNodeStates needs both courses_ and
// the states AssignLevelInfo has copied into the nodes.
void WorldMapManager::OnStart() {
  transitionAnim->Play("TransOpen");
  saveData.Reset(SaveData::GetInstance());
  if (!saveData) throw std::logic_error("the world map needs the save record of the start-up scene");
  LayerGround = platform::Layers::NameToLayer(names::kUiLayer);
  camDrag.Reset(GetComponent<CameraDrag>());
  canvasAnim.Reset(&worldCanvas->RequireComponent<platform::Animator>());
  saveData->isPlaying = true;
  // Music that is already playing is left alone, and so is the mixer's low-pass value.
  if (platform::AudioSource* music = saveData->MenuMusic(); music && !music->isPlaying()) {
    music->Play();
    audioMixer.SetFloat(kLowpass, kMenuMusicLowpass);
  }
  StartRoutine(CheckForMode());
  courses_ = LevelCourses::Listed(*gameObject().engine());
  AssignLevelInfo();
  ShowNodeStates();
}

void WorldMapManager::AssignLevelInfo() {
  SaveData& r = *saveData;
  // The loop below uses one index for both lists and the record's arrays, so their lengths are
  // checked before anything is read.
  if (levelInf.size() != levelsObj.size() || levelInf.size() > static_cast<std::size_t>(SaveData::kLevelSlots)) {
    throw std::logic_error("the world map's node lists differ in length or hold more than 60 nodes");
  }
  int stars = 0;
  for (std::size_t i = 0; i < levelInf.size(); ++i) {
    stars += r.levelsStars[i];
    // The total includes this slot and the unlock comes before the state is copied, so 17 stars
    // among slots 0 to 24 open the node on this same visit. Testing for 0 keeps a slot that is
    // already completed from dropping back to 1.
    if (stars >= kStarCoinsForSlot24 && r.levelsData[kStarCoinSlot] == 0) r.levelsData[kStarCoinSlot] = 1;
    LevelInfo& info = *levelInf[i];
    r.titleName.push_back(info.titleName);
    info.bestTime = BestTimeText(r.levelsTime[i], r.levelsAssistedTime[i]);
    info.deaths = r.levelsDeaths[i];
    info.greenCoins = r.levelsGreenCoins[i];
    info.starUnlocked = r.levelsStars[i];
    info.skullUnlocked = r.levelsSkulls[i];
    // 0 is locked, 1 is open and 2 is completed.
    info.state = r.levelsData[i];
    const int slot = static_cast<int>(i);
    if (info.state == 2) {
      Node(i).RequireComponent<platform::MeshRenderer>().material().SetTextureOffset(platform::Material::kMainTex,
                                                                                    {CompletedShift(slot), 0.0f});
    }
    // The highest open slot wins: with slots 4 and 22 both open, the selector goes to 22.
    if (r.levelsData[i] == 1) nextLevelToPlay = slot;
    if (slot == kLockedSlot1 && info.state != 0) platform::Destroy(lock01.get());
    if (slot == kLockedSlot2 && info.state != 0) platform::Destroy(lock02.get());
  }
  // Slot 0 completed and no later slot open means there is no next level to point at. The selector
  // goes, and the camera stays where the scene put it.
  if (nextLevelToPlay == 0 && !levelInf.empty() && levelInf[0]->state == 2) {
    platform::Destroy(worldSelector.get());
    return;
  }
  const glm::vec3 node = Node(static_cast<std::size_t>(nextLevelToPlay)).transform().position();
  worldSelector->transform().SetPosition(node);
  // The camera starts kNodeDistance short of the node along z, keeping its x and y. For nodes near
  // the start of the map, where that would not lie beyond kLowestGlideZ, it is not moved.
  if (node.z - CameraDrag::kNodeDistance > CameraDrag::kLowestGlideZ) {
    const glm::vec3 p = transform().position();
    transform().SetPosition({p.x, p.y, node.z - CameraDrag::kNodeDistance});
  }
  r.levelsData[0] = 1;
}

// Beyond what the record gives the panel: locked nodes look shaded, and nodes whose slot has no
// course yet are marked, so they cannot be started and, once open, show as coming soon.
void WorldMapManager::ShowNodeStates() {
  for (std::size_t i = 0; i < levelInf.size(); ++i) {
    LevelInfo& info = *levelInf[i];
    info.hasCourse = LevelCourses::Has(courses_, static_cast<int>(i));
    if (info.state == 0) Node(i).RequireComponent<platform::MeshRenderer>().material().SetColor(kLockedTint);
  }
}

platform::Routine WorldMapManager::CheckForMode() {
  for (;;) {
    const auto zone = static_cast<std::size_t>(ZoneOf(transform().position().z));
    // There must be a sprite for each of the four zones; at() throws when the list is too short.
    difMode->sprite = modeSprts.at(zone);
    co_await platform::Wait{kModeInterval};
  }
}

void WorldMapManager::OnAfterFrame() {
  const platform::PointerState& pointer = platform::Input::pointer();
  if (!pointer.down) return;
  // A tap on a button or panel is the interface's; the map behind it does not see it.
  if (!platform::Canvas::RaycastAll(*gameObject().engine(), pointer.position).empty()) return;
  const platform::Camera* camera = platform::Camera::main();
  if (!camera || !camera->RaycastFromScreen(pointer.position, hit)) return;
  platform::GameObject* object = hit.gameObject();
  // A tagged node opens at once. A hit that has neither the tag nor the LayerGround layer closes
  // the panel after kDeselectDelay.
  if (object->CompareTag(names::kLevelTag)) {
    SelectLevel(object, true);
  } else if (object->layer != LayerGround) {
    StartRoutine(StartSelectLevel(platform::Ref<platform::GameObject>(object)));
  } else {
    SelectLevel(object, true);
  }
}

platform::Routine WorldMapManager::StartSelectLevel(platform::Ref<platform::GameObject> level) {
  co_await platform::Wait{kDeselectDelay};
  SelectLevel(level.get(), false);
}

void WorldMapManager::SelectLevel(platform::GameObject* level, bool isSelect) {
  // The old node loses its highlight before anything else, on a deselect as well, so at most one
  // node is outlined as selected. Choosing the same node again simply highlights it anew further
  // down.
  if (platform::GameObject* current = levelSelected.get()) {
    current->RequireComponent<platform::Outline>().outlineColor = kOutline;
  }
  // A deselect ignores level, which may be null. It leaves lastLevelSelected alone, because
  // PlayTransiton and the keys' CurrentSlot still go by it.
  if (!isSelect) {
    levelSelected.Reset();
    canvasAnim->Play("InfoPanelClose");
    startAnim->Play("DeselectStart");
    return;
  }
  if (!level) throw platform::MissingReference();
  const glm::vec3 position = level->transform().position();
  camDrag->RepositionCam(position);
  levelSelected.Reset(level);
  lastLevelSelected.Reset(level);
  canvasAnim->Play("InfoPanelOpen", 0, 0.4f);
  worldCanvas->transform().SetPosition(position);
  level->RequireComponent<platform::Outline>().outlineColor = kSelectedOutline;
  const LevelInfo& info = level->RequireComponent<LevelInfo>();
  ShowPanel(info);
  // Comes after the canvas has been moved to the node, since the direction to the camera depends
  // on where the canvas stands.
  worldCanvas->transform().LookAt(transform().position());
  PlaySFX(0);
  // A completed level can be played again; a locked one, or one without a course, opens its panel
  // but not the start button.
  const bool playable = info.state >= 1 && info.hasCourse;
  startAnim->Play(playable ? "SelectStart" : "DeselectStart");
}

void WorldMapManager::ShowPanel(const LevelInfo& info) {
  // A completed level is worth 25 points, the skull and the star 25 each, and each of up to three
  // green coins 9. A star and two coins make 25 + 25 + 18 = 68%; everything makes 102, hence the
  // cap at 100 below. Other states do not show the sum.
  int points = 25;
  skullSpr->SetEnabled(info.skullUnlocked);
  points += info.skullUnlocked ? 25 : 0;
  starSpr->SetEnabled(info.starUnlocked);
  points += info.starUnlocked ? 25 : 0;
  for (int k = 0; k < 3; ++k) {
    const bool shown = k < info.greenCoins;
    greenCoinsSPrts.at(static_cast<std::size_t>(k))->SetEnabled(shown);
    points += shown ? 9 : 0;
  }
  platform::Text& completion = *completionText;
  if (info.state == 1) {
    completion.text = "Unlocked";
    completion.color = kGreen;
  } else if (info.state == 0) {
    completion.text = "Locked";
    completion.color = kRed;
  } else {
    completion.text = std::to_string(std::min(points, 100)) + "%\nCompleted";
    completion.color = kGreen;
  }
  // The later tests overwrite the earlier text: the tutorial's name replaces its state, and
  // "Coming soon" replaces both.
  if (info.titleName == kTutorial) {
    completion.text = kTutorial;
    completion.color = kTutorialBlue;
  }
  // An open slot the level scene has no course for yet: it says so rather than "Unlocked".
  if (info.state == 1 && !info.hasCourse) {
    completion.text = "Coming soon";
    completion.color = kComingSoon;
  }
  titleText->text = info.titleName;
  titleText->color = info.titleColor;
  bestTime->text = info.bestTime;
  deathsText->text = "Total Deaths: " + std::to_string(info.deaths);
}

void WorldMapManager::OpenWindow(platform::GameObject* windowToOpen) {
  PlaySFX(3);
  PlayWindowState(windowToOpen, "WindowOpen");
}

void WorldMapManager::CloseWindow(platform::GameObject* windowToOpen) {
  PlaySFX(2);
  PlayWindowState(windowToOpen, "WindowClose");
}

void WorldMapManager::PlayTransiton(int scene) {
  // Goes by the last node selected, not the open one, so the choice survives the closing of the
  // panel.
  const int slot = SlotOf(lastLevelSelected.get());
  // The start button only works for a level that can be played; a press that reaches here
  // otherwise (no node chosen yet, or no course for it) changes nothing.
  if (slot < 0) {
    platform::Log::Warning("No level chosen on the world map");
    return;
  }
  if (!LevelCourses::Has(courses_, slot)) {
    platform::Log::Info("Level " + std::to_string(slot + 1) + " is coming soon");
    return;
  }
  PlaySFX(2);
  // Set before the routine starts, so the record names the level by the time the scene loads.
  saveData->currentLevel = slot;
  StartRoutine(BeginTransition(scene, true));
}

void WorldMapManager::ReturnToMenu() {
  PlaySFX(2);
  StartRoutine(BeginTransition(-1, false));
}

// scene is an offset from the current build index, not an index: from scene 2, an offset of 1
// loads 3 and ReturnToMenu's -1 loads 1. The menu music pauses only on the way to a level and is
// left as it is on the way back to the menu.
platform::Routine WorldMapManager::BeginTransition(int scene, bool toLevel) {
  if (toLevel) {
    if (platform::AudioSource* music = saveData->MenuMusic()) music->Pause();
  }
  transitionAnim->Play("TransClose");
  // Gives the closing animation its second before the filter changes and the scene is replaced.
  co_await platform::Wait{kTransitionTime};
  audioMixer.SetFloat(kLowpass, kOpenLowpass);
  platform::Engine& engine = *gameObject().engine();
  engine.LoadScene(engine.sceneBuildIndex() + scene);
}

// The strings are the registered names and do not follow a renamed member, so each must keep
// matching whatever refers to it, "PlayTransiton" in its present spelling included.
PLATFORM_REGISTER_COMPONENT(WorldMapManager) {
  type.Field("lock01", &WorldMapManager::lock01)
      .Field("lock02", &WorldMapManager::lock02)
      .Field("skullSpr", &WorldMapManager::skullSpr)
      .Field("starSpr", &WorldMapManager::starSpr)
      .Field("camDrag", &WorldMapManager::camDrag)
      .Field("audioMixer", &WorldMapManager::audioMixer)
      .Field("worldCanvas", &WorldMapManager::worldCanvas)
      .Field("worldSelector", &WorldMapManager::worldSelector)
      .Field("canvasAnim", &WorldMapManager::canvasAnim)
      .Field("transitionAnim", &WorldMapManager::transitionAnim)
      .Field("startAnim", &WorldMapManager::startAnim)
      .Field("audioMan", &WorldMapManager::audioMan)
      .Field("saveData", &WorldMapManager::saveData)
      .Field("nextLevelToPlay", &WorldMapManager::nextLevelToPlay).Min(0)
      .Field("levelInf", &WorldMapManager::levelInf)
      .Field("levelsObj", &WorldMapManager::levelsObj)
      .Field("LayerGround", &WorldMapManager::LayerGround)
      .Field("titleText", &WorldMapManager::titleText)
      .Field("bestTime", &WorldMapManager::bestTime)
      .Field("deathsText", &WorldMapManager::deathsText)
      .Field("completionText", &WorldMapManager::completionText)
      .Field("levelSelected", &WorldMapManager::levelSelected)
      .Field("lastLevelSelected", &WorldMapManager::lastLevelSelected)
      .Field("modeSprts", &WorldMapManager::modeSprts)
      .Field("greenCoinsSPrts", &WorldMapManager::greenCoinsSPrts)
      .Field("difMode", &WorldMapManager::difMode)
      .Op("OpenWindow", &WorldMapManager::OpenWindow)
      .Op("CloseWindow", &WorldMapManager::CloseWindow)
      .Op("PlayTransiton", &WorldMapManager::PlayTransiton)
      .Op("ReturnToMenu", &WorldMapManager::ReturnToMenu);
}

}  // namespace game
