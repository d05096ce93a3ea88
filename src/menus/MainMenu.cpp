/*
 * Drives the menu's settings, shop and scene changes on top of one shared save record. OnStart
 * finds that record first, because nearly everything after it reads through it, and ends with
 * LoadShop, which works out the counters, earned skins, locks and markers from the record. Buying,
 * or raising the counters, changes the record and then runs LoadShop again, so the shop panel
 * follows the data. Volumes take another path: OnFrame copies the sliders to the audio sources and
 * writes changed values to the settings file. Assist options and render scale also bypass the
 * record, and their controls are refreshed from the stored choice after a change.
 */
#include "menus/MainMenu.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "menus/WindowAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/links/Links.h"
#include "platform/render/RenderScale.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/UserSettings.h"
#include "player/SkinAssigner.h"
#include "run/AudioManager.h"
#include "run/SceneNames.h"
#include "save/AssistOptions.h"
#include "save/SaveData.h"
#include "water/WorldWater.h"

namespace game {

namespace {

constexpr const char* kLowpass = "Lowpass";
constexpr float kMapLowpass = 1000.0f;
constexpr float kShopOpenLowpass = 1300.0f;
constexpr float kShopClosedLowpass = 5000.0f;
constexpr float kUnlockAllValue = 999;
// Both extra level numbers index levelsData directly, so the record needs at least 24 slots.
constexpr int kExtraLevel1 = 22;
constexpr int kExtraLevel2 = 23;

// Green coins that open water colours 1 to 4.
constexpr int kWaterColourCoins[] = {10, 15, 20, 30};

// A third child of a locked shop button is its lock overlay.
constexpr int kLockChild = 2;

// Exactly 2 means completed; UnlockExtraLevels uses 0 for closed and 1 for open. The slot is not
// range-checked, so callers pass fixed, valid numbers.
bool Completed(const SaveData& r, int slot) { return r.levelsData[static_cast<std::size_t>(slot)] == 2; }

// The parts of a skin button's purchase code; nothing for a code that does not have the layout.
struct PurchaseCode {
  int skin = 0;
  int price = 0;
  bool forSale = false;
};

// Checking for six digits first keeps std::stoi from throwing. For example "051250" reads as skin
// 5, price 125, for sale, while "051251" is the same skin and price but not for sale. Characters
// after the sixth are ignored.
std::optional<PurchaseCode> ReadPurchaseCode(const std::string& code) {
  if (code.size() < 6 || !std::all_of(code.begin(), code.begin() + 6, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return PurchaseCode{std::stoi(code.substr(0, 2)), std::stoi(code.substr(2, 3)), code[5] == '0'};
}

// Where the player's volumes are kept: the settings file, not the save record.
constexpr const char* kAudioSection = "audio";
constexpr const char* kMusicKey = "musicVolume";
constexpr const char* kSoundKey = "soundVolume";

// A kept volume onto its slider; a missing or non-number value leaves the slider as it is.
void ShowKept(const platform::UserSettings& settings, const char* key, platform::Slider& slider) {
  // The value is tested as a double before it is narrowed, and the slider is set without
  // notifying, so showing a kept volume does not count as a player's change.
  const nlohmann::json* v = settings.Find(kAudioSection, key);
  if (v && v->is_number() && std::isfinite(v->get<double>())) slider.SetValueWithoutNotify(v->get<float>());
}

constexpr int kBuySound = 3;
constexpr int kTooFewCoinsSound = 2;
constexpr int kChooseSound = 1;

}  // namespace

std::string MainMenu::TwoDigits(int n) { return (n >= 1 && n <= 9 ? "0" : "") + std::to_string(n); }

void MainMenu::PlaySFX(int slot) { audioManager->PlaySFX(slot); }

// The order matters: the music source comes out of the record, so the record is resolved before
// it, and the shop is loaded last because it needs both the record and its panels.
void MainMenu::OnStart() {
  platform::GameObject& data = platform::FindRequired(names::kDataManager);
  saveData.Reset(&data.RequireComponent<game::SaveData>());
  musicManager.Reset(saveData->MenuMusic());
  graphicSlider->value = static_cast<float>(saveData->graphicLevel);
  if (colorBlindToggle) colorBlindToggle->SetIsOnWithoutNotify(saveData->colorBlindWater);
  ShowAssistOptions();
  ShowRenderScale();
  skinAssigner.Reset(&platform::FindRequired(names::kSkinManager).RequireComponent<SkinAssigner>());
  // This is the fallback for a player without a kept volume: the slider starts from the source's
  // present volume, and ShowVolumes then replaces it only if the settings hold a usable number.
  musicSlider->value = musicManager->volume;
  ShowVolumes();
  anim.Reset(GetComponent<platform::Animator>());
  // With isPlaying set in the record the canvas goes straight to its idle state under an opening
  // transition; otherwise the intro runs.
  if (saveData->isPlaying) {
    transitionAnim->Play("TransOpen");
    anim->Play("MainCanvasIdle");
  } else {
    StartRoutine(Intro());
  }
  LoadShop();
}

platform::Routine MainMenu::Intro() {
  co_await platform::Wait{kIntroDelay};
  anim->SetTrigger("Start");
}

// The sliders are the source of truth: a volume set on either audio object elsewhere is
// overwritten here on the next frame. To change a volume from code, move the slider, as
// ResetValues does.
void MainMenu::OnFrame() {
  musicManager->volume = musicSlider->value;
  audioManager->volume = SFXSlider->value;
  KeepVolumes();
}

platform::UserSettings& MainMenu::Settings() { return gameObject().engine()->System<platform::UserSettings>(); }

void MainMenu::ShowVolumes() {
  const platform::UserSettings& settings = Settings();
  ShowKept(settings, kMusicKey, *musicSlider);
  ShowKept(settings, kSoundKey, *SFXSlider);
  musicManager->volume = musicSlider->value;
  audioManager->volume = SFXSlider->value;
  // Remembering what was just shown gives KeepVolumes its baseline, so opening the menu alone
  // writes nothing to the settings file.
  keptMusic_ = musicSlider->value;
  keptSound_ = SFXSlider->value;
}

// A slider being dragged is written once it is let go, not on every step of the drag.
void MainMenu::KeepVolumes() {
  // While either slider is held neither value is written, even if the other one has already
  // changed.
  if (musicSlider->held() || SFXSlider->held()) return;
  // Exact float comparison works here because the kept values are plain copies of the slider
  // values, with no arithmetic in between.
  if (musicSlider->value == keptMusic_ && SFXSlider->value == keptSound_) return;
  keptMusic_ = musicSlider->value;
  keptSound_ = SFXSlider->value;
  Settings().Set(kAudioSection, {{kMusicKey, keptMusic_}, {kSoundKey, keptSound_}});
}

void MainMenu::StartGame() { StartRoutine(StartTransition()); }

// The scene loads only after the wait, which leaves the closing animation time to cover the
// screen. The filter also changes after the wait, just before the load.
platform::Routine MainMenu::StartTransition() {
  PlaySFX(0);
  transitionAnim->Play("TransClose");
  co_await platform::Wait{kTransitionTime};
  audioMixer.SetFloat(kLowpass, kMapLowpass);
  platform::Engine& engine = *gameObject().engine();
  // The target is the next scene in build order, so reordering the build list changes where Start
  // leads.
  engine.LoadScene(engine.sceneBuildIndex() + 1);
}

void MainMenu::Exit() {
  PlaySFX(2);
  gameObject().engine()->Quit();
}

void MainMenu::OpenWindow(platform::GameObject* windowToOpen) {
  PlaySFX(1);
  PlayWindowState(windowToOpen, "WindowOpen");
}

void MainMenu::CloseWindow(platform::GameObject* windowToOpen) {
  PlaySFX(1);
  PlayWindowState(windowToOpen, "WindowClose");
}

// The animator's "ShopOpen" flag is the only record of whether the shop is open. Opening sets it
// and also plays the state directly; closing only clears it and leaves the way back to the
// animator's transitions.
void MainMenu::TriggerShop() {
  if (anim->GetBool("ShopOpen")) {
    PlaySFX(2);
    anim->SetBool("ShopOpen", false);
  } else {
    PlaySFX(1);
    anim->SetBool("ShopOpen", true);
    anim->Play("OpenShop");
  }
}

// TriggerShop does not call this; it is registered as an operation of its own, so the filter has
// to be switched separately from the panel.
void MainMenu::StartMusicLowPass(bool openShop) {
  audioMixer.SetFloat(kLowpass, openShop ? kShopOpenLowpass : kShopClosedLowpass);
}

void MainMenu::Links(const std::string& linkURL) {
  PlaySFX(1);
  platform::Links::OpenUrl(linkURL);
}

// Only the sliders are moved here. OnFrame then applies and stores the volumes, while graphicLevel
// is written in EditGraphicSettings and not by this method.
void MainMenu::ResetValues() {
  PlaySFX(2);
  musicSlider->SetValue(0.5f);
  SFXSlider->SetValue(0.5f);
  graphicSlider->SetValue(1.0f);
}

void MainMenu::EditGraphicSettings(float level) {
  PlaySFX(2);
  // The cast drops any fraction, so 1.9 gives level 1. The level stays in memory until something
  // saves the record.
  saveData->graphicLevel = static_cast<int>(level);
}

void MainMenu::AssignLeaderBoard() {
  const game::SaveData& r = *saveData;
  const auto completed = std::count_if(r.levelsData.begin(), r.levelsData.end(), [](int s) { return s > 1; });
  const auto stars = std::count(r.levelsStars.begin(), r.levelsStars.end(), true);
  const int green = std::accumulate(r.levelsGreenCoins.begin(), r.levelsGreenCoins.end(), 0);
  // The order has to match the text fields in stats. At least six are needed, since at() throws
  // for a missing one.
  const long long numbers[] = {completed, stars, green, r.totalDeaths, r.totalCandies, r.totalJumps};
  for (std::size_t i = 0; i < std::size(numbers); ++i) stats.at(i)->text = std::to_string(numbers[i]);
}

// Inside the class this method's name hides the record's type, which is why the methods here write
// game::SaveData when they declare a reference to it.
void MainMenu::SaveData() { saveData->Save(); }

// Deleting the data starts the player afresh: the store is emptied on disk and the record in
// memory goes back to what an empty store gives, so nothing deleted comes back at the next save.
// The menu then loads again: the shop's refresh only ever takes locks away, and a new copy of
// the scene brings every lock, sign, counter and marker back as a fresh record shows them.
void MainMenu::DeleteData() {
  platform::Engine& engine = *gameObject().engine();
  platform::KeyValueStore& store = engine.System<platform::KeyValueStore>();
  store.DeleteAll();
  store.Save();
  // This has to follow the emptying of the store, otherwise the old values would be read back in.
  saveData->Reload();
  // The assigner holds its own skin number, so it is brought back in step with the reloaded record
  // by hand.
  skinAssigner->skinToUse = saveData->defaultSkin;
  platform::Log::Info("Stored data deleted");
  engine.LoadSceneFile(engine.sceneFile());
}

// 999 passes every counter threshold in UnlockAchievementSkins, the highest being 500 jumps. Skins
// that depend on level states, the water colours and the extra levels are unaffected, because they
// read the per-level lists instead. Nothing is saved here, and a counter already above 999 is
// lowered to it.
void MainMenu::UnlockAll() {
  PlaySFX(3);
  game::SaveData& r = *saveData;
  for (int* counter : {&r.eRunsCompleted, &r.mRunsCompleted, &r.tRunsCompleted, &r.levelsCompleted, &r.totalJumps,
                       &r.totalCoins, &r.totalCandies, &r.totalDeaths, &r.totalRevives}) {
    *counter = static_cast<int>(kUnlockAllValue);
  }
  LoadShop();
}

// Safe order for changes: the two counters first, since the water colours and extra levels depend
// on them, then the earned skins, so that a skin granted in this pass also loses its lock in it.
void MainMenu::LoadShop() {
  game::SaveData& r = *saveData;
  greenCounter = std::accumulate(r.levelsGreenCoins.begin(), r.levelsGreenCoins.end(), 0);
  starCounter = static_cast<int>(std::count(r.levelsStars.begin(), r.levelsStars.end(), true));
  UnlockAchievementSkins();
  for (std::size_t j = 0; j < skinPanel.size() && j < r.skinList.size(); ++j) {
    if (r.skinList[j]) RemoveLock(skinPanel[j]->gameObject(), kLockChild);
  }
  // The thresholds must stay ascending, because the loop stops at the first one not reached. With
  // 17 green coins the locks of colours 1 and 2 go and the loop ends at 20. Colour 0 needs no
  // coins, hence the shift by one.
  for (std::size_t k = 0; k < std::size(kWaterColourCoins) && greenCounter >= kWaterColourCoins[k]; ++k) {
    if (k + 1 < slimePanel.size()) RemoveLock(slimePanel[k + 1]->gameObject(), kLockChild);
  }
  UnlockExtraLevels();
  PlaceMarkers();
  if (coinCounter) coinCounter->text = std::to_string(r.totalCoins);
  if (greenCoinCounter) greenCoinCounter->text = TwoDigits(greenCounter);
  if (starCoinCounter) starCoinCounter->text = TwoDigits(starCounter);
  if (totalSkins) {
    const auto owned = std::count(r.skinList.begin(), r.skinList.end(), true);
    totalSkins->text = "Total Skins: " + std::to_string(owned) + " /29";
  }
}

// One button serves for both choosing and buying: an owned skin is put on, whatever its price or
// sale digit, and one not owned is bought if it can be.
void MainMenu::Buy(const std::string& indexAndprice) {
  const std::optional<PurchaseCode> code = ReadPurchaseCode(indexAndprice);
  // Two digits can name up to 99, so the skin is checked against both the record's list and the
  // buttons in the scene before it indexes either.
  if (!code || code->skin >= SaveData::kSkinCount || static_cast<std::size_t>(code->skin) >= skinPanel.size()) {
    platform::Log::Error("Shop: \"" + indexAndprice + "\" is not a purchase code of one of the " +
                         std::to_string(skinPanel.size()) + " skin buttons (skin 00..28, price 000..999, for sale 0)");
    return;
  }
  game::SaveData& r = *saveData;
  const auto skin = static_cast<std::size_t>(code->skin);
  if (r.skinList[skin]) {
    PlaySFX(kChooseSound);
    r.defaultSkin = code->skin;
    skinAssigner->skinToUse = code->skin;
    const platform::UIRect& button = skinPanel[skin]->gameObject().RequireComponent<platform::UIRect>();
    // Unlike PlaceMarker this sets the height too: a button at (120, 40) puts the marker at (120,
    // -50).
    selectedSkin->anchoredPosition = button.anchoredPosition - glm::vec2(0.0f, kSkinMarkerDrop);
    return;
  }
  // A locked achievement skin is refused silently; it can only be earned through
  // UnlockAchievementSkins.
  if (!code->forSale) return;
  // Having exactly the price is enough: 125 coins buy a skin at 125 and leave 0.
  if (r.totalCoins < code->price) {
    PlaySFX(kTooFewCoinsSound);
    return;
  }
  PlaySFX(kBuySound);
  r.totalCoins -= code->price;
  r.skinList[skin] = true;
  r.defaultSkin = code->skin;
  skinAssigner->skinToUse = code->skin;
  // A purchase is saved at once, so coins and skin reach the store together. Merely choosing an
  // owned skin above stays in memory until a later save.
  r.Save();
  LoadShop();
}

void MainMenu::ChangeWaterColor(int colorToChange) {
  game::SaveData& r = *saveData;
  const bool known = colorToChange >= 0 && colorToChange <= static_cast<int>(std::size(kWaterColourCoins));
  // The range test has to come first, as it guards the index. Colour 0 is free, and colour 3 looks
  // up entry 2 and needs 20 green coins.
  if (known && (colorToChange == 0 || greenCounter >= kWaterColourCoins[colorToChange - 1])) {
    r.waterColor = colorToChange;
    PlaySFX(kChooseSound);
  }
  waterUpdater->UpdateWater();
  // This runs after a refusal as well, and uses the record's colour, so the marker stays on the
  // colour really in use.
  PlaceMarker(selectedWater, slimePanel, r.waterColor);
}

void MainMenu::ColorBlindWater(bool on) {
  saveData->colorBlindWater = on;
  waterUpdater->UpdateWater();
}

void MainMenu::ChangeGameSpeed(float tens) {
  AssistOptions::SetGameSpeed(AssistOptions::SpeedOfSlider(tens));
  // Reading the options back shows the speed that was actually stored, and the silent slider
  // update keeps this from calling itself again.
  ShowAssistOptions();
}

void MainMenu::LedgeGrace(bool on) { AssistOptions::SetLedgeGrace(on); }

// The controls are optional, so a scene without one of them simply skips it.
void MainMenu::ShowAssistOptions() {
  const AssistOptions assist = AssistOptions::Load();
  if (gameSpeedSlider) gameSpeedSlider->SetValueWithoutNotify(AssistOptions::SliderOfSpeed(assist.gameSpeed));
  if (gameSpeedText) gameSpeedText->text = AssistOptions::SpeedText(assist.gameSpeed);
  if (ledgeGraceToggle) ledgeGraceToggle->SetIsOnWithoutNotify(assist.ledgeGrace);
}

void MainMenu::ChangeRenderScale(float stop) {
  using platform::RenderScale;
  const auto last = static_cast<long>(RenderScale::kChoices.size()) - 1;
  // A position between stops goes to the nearest, so 2.4 picks index 2, and anything outside the
  // row is held to its ends. The bounds are long because std::clamp needs all three arguments to
  // have the type lround returns.
  const auto index = static_cast<std::size_t>(std::clamp(std::lround(stop), 0L, last));
  RenderScale::Choose(gameObject().engine()->System<platform::UserSettings>(), RenderScale::kChoices[index]);
  ShowRenderScale();
}

void MainMenu::ShowRenderScale() {
  using platform::RenderScale;
  const int choice = RenderScale::Chosen(gameObject().engine()->System<platform::UserSettings>());
  // The position in kChoices is the slider's stop, the inverse of the lookup in ChangeRenderScale.
  const auto stop = std::find(RenderScale::kChoices.begin(), RenderScale::kChoices.end(), choice) - RenderScale::kChoices.begin();
  if (renderScaleSlider) renderScaleSlider->SetValueWithoutNotify(static_cast<float>(stop));
  if (renderScaleText) renderScaleText->text = RenderScale::Text(choice);
}

// Skins are only ever granted here, never taken back, so a repeated call is harmless.
void MainMenu::UnlockAchievementSkins() {
  game::SaveData& r = *saveData;
  int firstLevelsDone = 0;
  // Each completed slot from 0 to 6 adds 1, and skin 16 asks for 6, so any one of the seven may
  // still be open.
  for (int slot = 0; slot <= 6; ++slot) firstLevelsDone += Completed(r, slot);
  const bool level6Perfect = Completed(r, 6) && r.levelsGreenCoins[6] == 3 && r.levelsStars[6] && r.levelsSkulls[6];
  // The conditions are evaluated as the table is built, so it must be rebuilt on every call. With
  // 45 deaths skin 8 is earned; at 150 skin 3 follows.
  const struct {
    int skin;
    bool earned;
  } achievements[] = {
      {3, r.totalDeaths >= 150},   {5, Completed(r, 14) && Completed(r, 15)},
      {8, r.totalDeaths >= 45},    {9, r.totalJumps >= 300},
      {11, r.totalCandies >= 25},  {16, firstLevelsDone >= 6},
      {21, r.totalRevives >= 45},  {23, Completed(r, 18)},
      {24, r.totalJumps >= 500},   {28, level6Perfect},
  };
  for (const auto& a : achievements) {
    if (a.earned) r.skinList[static_cast<std::size_t>(a.skin)] = true;
  }
}

// Each extra level opens once enough star coins are collected; the lock's removal marks it done.
void MainMenu::UnlockExtraLevels() {
  game::SaveData& r = *saveData;
  const struct {
    int needed;
    int slot;
    platform::Ref<platform::CanvasGroup>& sign;
    platform::Ref<platform::GameObject>& holder;
  } extras[] = {{10, kExtraLevel1, extraLevel01Sign, extraLevel01}, {15, kExtraLevel2, extraLevel02Sign, extraLevel02}};
  for (const auto& e : extras) {
    // Returning instead of skipping relies on the entries being sorted by need: 12 stars open the
    // first level and stop at the second, which needs 15.
    if (starCounter < e.needed) return;
    platform::GameObject& holder = *e.holder;
    // No child left means the lock went in an earlier pass, so the entry is already done.
    if (holder.transform().childCount() == 0) continue;
    int& state = r.levelsData[static_cast<std::size_t>(e.slot)];
    // Only a closed level is raised, so one already completed keeps its 2.
    if (state == 0) state = 1;
    e.sign->alpha = 1.0f;
    // The lock is the holder's first child here, not the third as on the shop buttons.
    platform::Destroy(&holder.transform().GetChild(0)->gameObject());
  }
}

void MainMenu::PlaceMarkers() {
  PlaceMarker(selectedSkin, skinPanel, saveData->defaultSkin);
  PlaceMarker(selectedWater, slimePanel, saveData->waterColor);
}

// Only across: a marker keeps its own height.
void MainMenu::PlaceMarker(platform::Ref<platform::UIRect>& marker, const std::vector<platform::Ref<platform::Button>>& buttons,
                           int chosen) {
  // A choice without a button leaves the marker where it is.
  if (!marker || chosen < 0 || static_cast<std::size_t>(chosen) >= buttons.size()) return;
  marker->anchoredPosition.x =
      buttons[static_cast<std::size_t>(chosen)]->gameObject().RequireComponent<platform::UIRect>().anchoredPosition.x;
}

// The lock is taken by position, so a button with only two children is left alone. The lock has to
// be the last child, or the next one would move into its place and go at a later refresh.
void MainMenu::RemoveLock(platform::GameObject& holder, int child) {
  if (holder.transform().childCount() > child) platform::Destroy(&holder.transform().GetChild(child)->gameObject());
}

PLATFORM_REGISTER_COMPONENT(MainMenu) {
  // These strings are independent of the C++ names, so renaming a member does not rename its
  // entry. "saveData" the field and "SaveData" the operation differ only in case.
  type.Field("anim", &MainMenu::anim)
      .Field("audioManager", &MainMenu::audioManager)
      .Field("saveData", &MainMenu::saveData)
      .Field("stats", &MainMenu::stats)
      .Field("musicManager", &MainMenu::musicManager)
      .Field("musicSlider", &MainMenu::musicSlider)
      .Field("SFXSlider", &MainMenu::SFXSlider)
      .Field("graphicSlider", &MainMenu::graphicSlider)
      .Field("colorBlindToggle", &MainMenu::colorBlindToggle)
      .Field("gameSpeedSlider", &MainMenu::gameSpeedSlider)
      .Field("gameSpeedText", &MainMenu::gameSpeedText)
      .Field("ledgeGraceToggle", &MainMenu::ledgeGraceToggle)
      .Field("renderScaleSlider", &MainMenu::renderScaleSlider)
      .Field("renderScaleText", &MainMenu::renderScaleText)
      .Field("transitionAnim", &MainMenu::transitionAnim)
      .Field("audioMixer", &MainMenu::audioMixer)
      .Field("waterUpdater", &MainMenu::waterUpdater)
      .Field("extraLevel01Sign", &MainMenu::extraLevel01Sign)
      .Field("extraLevel02Sign", &MainMenu::extraLevel02Sign)
      .Field("selectedSkin", &MainMenu::selectedSkin)
      .Field("selectedWater", &MainMenu::selectedWater)
      .Field("coinCounter", &MainMenu::coinCounter)
      .Field("greenCoinCounter", &MainMenu::greenCoinCounter)
      .Field("starCoinCounter", &MainMenu::starCoinCounter)
      .Field("skinAssigner", &MainMenu::skinAssigner)
      .Field("skinPanel", &MainMenu::skinPanel)
      .Field("slimePanel", &MainMenu::slimePanel)
      .Field("extraLevel01", &MainMenu::extraLevel01)
      .Field("extraLevel02", &MainMenu::extraLevel02)
      .Field("totalSkins", &MainMenu::totalSkins)
      .Field("greenCounter", &MainMenu::greenCounter)
      .Field("starCounter", &MainMenu::starCounter)
      .Op("StartGame", &MainMenu::StartGame)
      .Op("Exit", &MainMenu::Exit)
      .Op("OpenWindow", &MainMenu::OpenWindow)
      .Op("CloseWindow", &MainMenu::CloseWindow)
      .Op("TriggerShop", &MainMenu::TriggerShop)
      .Op("StartMusicLowPass", &MainMenu::StartMusicLowPass)
      .Op("Links", &MainMenu::Links)
      .Op("ResetValues", &MainMenu::ResetValues)
      .Op("EditGraphicSettings", &MainMenu::EditGraphicSettings)
      .Op("AssignLeaderBoard", &MainMenu::AssignLeaderBoard)
      .Op("SaveData", &MainMenu::SaveData)
      .Op("DeleteData", &MainMenu::DeleteData)
      .Op("UnlockAll", &MainMenu::UnlockAll)
      .Op("LoadShop", &MainMenu::LoadShop)
      .Op("Buy", &MainMenu::Buy)
      .Op("ChangeWaterColor", &MainMenu::ChangeWaterColor)
      .Op("ColorBlindWater", &MainMenu::ColorBlindWater)
      .Op("ChangeGameSpeed", &MainMenu::ChangeGameSpeed)
      .Op("LedgeGrace", &MainMenu::LedgeGrace)
      .Op("ChangeRenderScale", &MainMenu::ChangeRenderScale);
}

}  // namespace game
