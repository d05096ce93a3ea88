/*
 * Listens to the ad service from its start until it is destroyed and turns a finished view into a
 * reward. ShowAd only passes the placement on; OnAdsFinish decides what is granted, from the
 * result and placement name that come back.
 */
#include "run/InitializeAdsScript.h"

#include "menus/InGameMenu.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/data/Settings.h"
#include "player/PlayerMov.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

void InitializeAdsScript::OnStart() {
  platform::AdService& ads = platform::Ads::Service();
  // Added before Initialize, so a callback made during that call already finds this listener.
  ads.AddListener(*this);
  registered_ = true;
  ads.Initialize(platform::Settings::String("ads", "gameId"), true);
}

void InitializeAdsScript::OnDestroy() {
  // An object destroyed before its start never added itself, so there is nothing to remove.
  if (registered_) platform::Ads::Service().RemoveListener(*this);
}

void InitializeAdsScript::ShowAd(const std::string& p) { platform::Ads::Service().Show(p); }

void InitializeAdsScript::OnAdsFinish(const std::string& placementId, platform::ShowResult result) {
  if (result == platform::ShowResult::Failed) {
    platform::Log::Warning("The ad did not finish due to an error.");
    return;
  }
  if (result == platform::ShowResult::Skipped) return;
  if (placementId == kRevivePlacement) {
    platform::Log::Info("REVIVED");
    platform::FindRequired(names::kManager).RequireComponent<Manager>().RevivePlayer();
    return;
  }
  PlayerMov& mov = platform::FindRequired(names::kPlayerPrefab).RequireComponent<PlayerMov>();
  // The order matters: the coins are doubled, say from 40 to 80, before SaveProgress is called,
  // and the scene change is asked for last.
  mov.totalCoins *= 2;
  platform::Log::Info("DOUBLE COIN");
  InGameMenu& menu = platform::FindRequired(names::kCanvas).RequireComponent<InGameMenu>();
  menu.SaveProgress();
  menu.ChangeScene(names::kMainMenuScene);
}

void InitializeAdsScript::OnAdsReady(const std::string&) {}
void InitializeAdsScript::OnAdsError(const std::string&) {}
void InitializeAdsScript::OnAdsStart(const std::string&) {}

PLATFORM_REGISTER_COMPONENT(InitializeAdsScript) { type.Op("ShowAd", &InitializeAdsScript::ShowAd); }

}  // namespace game
