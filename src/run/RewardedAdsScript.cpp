/*
 * Ties a component's lifetime to its listening: the identifier is read on construction, OnStart
 * registers and initialises, the callbacks react, and OnDestroy unregisters.
 */
#include "run/RewardedAdsScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/data/Settings.h"

namespace game {

RewardedAdsScript::RewardedAdsScript() {
  const nlohmann::json& settings = platform::Settings::Get("ads");
  gameId = settings.value("rewardedGameId", std::string());
}

void RewardedAdsScript::OnStart() {
  platform::AdService& ads = platform::Ads::Service();
  // Registered before Initialize, so a callback raised during initialisation already finds this
  // listener.
  ads.AddListener(*this);
  registered_ = true;
  ads.Initialize(gameId, testMode);
}

// Unregistered with its object, so the service never calls a listener that is gone.
void RewardedAdsScript::OnDestroy() {
  // The flag covers an object destroyed before OnStart ran, which has nothing to remove.
  if (registered_) platform::Ads::Service().RemoveListener(*this);
}

void RewardedAdsScript::OnAdsReady(const std::string& placementId) {
  // Readiness of other placements is ignored.
  if (placementId == myPlacementId) platform::Ads::Service().Show(myPlacementId);
}

void RewardedAdsScript::OnAdsFinish(const std::string&, platform::ShowResult result) {
  // Only a failed view is logged; other results pass silently.
  if (result == platform::ShowResult::Failed) platform::Log::Warning("The ad did not finish due to an error.");
}

void RewardedAdsScript::OnAdsError(const std::string&) {}
void RewardedAdsScript::OnAdsStart(const std::string&) {}

PLATFORM_REGISTER_COMPONENT(RewardedAdsScript) {
  type.Field("gameId", &RewardedAdsScript::gameId)
      .Field("myPlacementId", &RewardedAdsScript::myPlacementId)
      .Field("testMode", &RewardedAdsScript::testMode);
}

}  // namespace game
