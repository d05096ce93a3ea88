#pragma once
// A stand-alone listener of the advertising service: it initialises the service with its own
// identifier and shows its placement as soon as the service reports it ready. It grants nothing
// itself; whatever else listens hears the view's result too.
#include <string>

#include "platform/ads/AdService.h"
#include "platform/scene/Component.h"

namespace game {

class RewardedAdsScript : public platform::Component, public platform::AdListener {
 public:
  // The identifier comes from the settings (settings/ads.json, "rewardedGameId").
  std::string gameId;
  std::string myPlacementId = "ReviveAd";
  bool testMode = false;

  RewardedAdsScript();

  void OnStart() override;
  void OnDestroy() override;

  void OnAdsReady(const std::string& placementId) override;
  void OnAdsError(const std::string& message) override;
  void OnAdsStart(const std::string& placementId) override;
  void OnAdsFinish(const std::string& placementId, platform::ShowResult result) override;

 private:
  bool registered_ = false;
};

}  // namespace game
