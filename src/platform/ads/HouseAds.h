#pragma once
// The advertising service that needs no network: a "house ad", a full-screen card of the game's
// own (a tip, as the settings list them) with a countdown and a skip button. Waiting out the
// countdown finishes the view, the skip button (or Escape, or a pad's east button) skips it, and
// a view that cannot be shown fails, as a real service would report them. The card is the prefab
// that the settings name; everything runs on real time, so a paused game still sees it through.
//
// Settings, in settings/ads.json under "houseAd": "card" (the prefab), "seconds" (the countdown),
// "placements" (reported ready after initialising), "cards" ([{"title": ..., "text": ...}]).
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/core/EngineSystem.h"
#include "platform/scene/Ref.h"

namespace platform {

class Engine;
class GameObject;

class HouseAds : public EngineSystem, public AdService {
 public:
  static constexpr double kDefaultSeconds = 5.0;

  explicit HouseAds(Engine& engine);
  ~HouseAds() override;

  void AddListener(AdListener& listener) override;
  void RemoveListener(AdListener& listener) override;
  void Initialize(const std::string& gameId, bool testMode) override;
  bool isInitialized() const override { return initialized_; }
  bool IsReady(const std::string& placementId) const override;
  void Show(const std::string& placementId) override;
  bool isShowing() const override { return view_.has_value(); }

  // The outcome of the view on screen now, or else of the next one: it ends at the next frame
  // as if the player had done so (scripted runs and tests).
  void SetOutcome(ShowResult result);
  // The skip button: the view on screen ends as skipped.
  void Skip();

  const std::string& gameId() const { return gameId_; }
  bool testMode() const { return testMode_; }
  // The card of the view on screen, or null.
  GameObject* card() const;
  // Seconds left on the countdown of the view on screen.
  double remaining() const { return view_ ? view_->remaining : 0.0; }
  double seconds() const { return seconds_; }
  std::size_t listenerCount() const { return listeners_.size(); }

  void BeforeFrame(Engine& engine) override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  struct Tip {
    std::string title, text;
  };
  struct View {
    std::string placement;
    Ref<GameObject> card;
    double remaining = 0.0;
    std::optional<ShowResult> outcome;
  };
  template <class F>
  void Notify(const char* callback, F&& call);
  void ReadSettings();
  void Fail(const std::string& placementId, const std::string& message);
  void End(ShowResult result);
  void ShowCountdown();

  Engine& engine_;
  std::vector<AdListener*> listeners_;
  bool initialized_ = false;
  bool readyPending_ = false;
  std::string gameId_;
  bool testMode_ = false;
  std::optional<View> view_;
  std::optional<ShowResult> nextOutcome_;
  int views_ = 0;
  std::string cardPrefab_;
  double seconds_ = kDefaultSeconds;
  std::vector<std::string> placements_;
  std::vector<Tip> tips_;
};

}  // namespace platform
