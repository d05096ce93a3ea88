#pragma once
// The rewarded-video advertising service the game talks to: initialise it with a game
// identifier, ask whether a placement is ready, show one, and hear back through listeners. Every
// callback arrives on the main loop, like any other event of the game.
#include <string>

namespace platform {

// How a view ended.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* ShowResultName(ShowResult result);

class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void OnAdsReady(const std::string& placementId) = 0;
  virtual void OnAdsError(const std::string& message) = 0;
  virtual void OnAdsStart(const std::string& placementId) = 0;
  virtual void OnAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  // Every registered listener hears every callback, whoever asked for the view.
  virtual void AddListener(AdListener& listener) = 0;
  virtual void RemoveListener(AdListener& listener) = 0;
  // Prepares the placements; each one is reported ready once it can be shown.
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool IsReady(const std::string& placementId) const = 0;
  // Shows the placement; the finish callback follows with the result. A view that cannot be
  // shown finishes as failed.
  virtual void Show(const std::string& placementId) = 0;
  virtual bool isShowing() const = 0;
};

// The running engine's advertising service.
struct Ads {
  static AdService& Service();
};

}  // namespace platform
