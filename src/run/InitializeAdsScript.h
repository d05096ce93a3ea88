#pragma once
// The results screen's rewarded ads: the revive and doubled-coins buttons ask for a view, and a
// view watched to the end grants the reward. "ReviveAd" revives the run (once per run, as the
// run manager allows); any other placement doubles the run's coins, saves the run and leaves the
// level for the main menu. A skipped view gives nothing; a failed one is only logged.
#include <string>

#include "platform/ads/AdService.h"
#include "platform/scene/Component.h"

namespace game {

class InitializeAdsScript : public platform::Component, public platform::AdListener {
 public:
  static constexpr const char* kRevivePlacement = "ReviveAd";

  void OnStart() override;
  void OnDestroy() override;

  // Bound to the results screen's buttons with their placement names.
  void ShowAd(const std::string& p);

  void OnAdsReady(const std::string& placementId) override;
  void OnAdsError(const std::string& message) override;
  void OnAdsStart(const std::string& placementId) override;
  void OnAdsFinish(const std::string& placementId, platform::ShowResult result) override;

 private:
  bool registered_ = false;
};

}  // namespace game
