/*
 * Runs house ads one at a time: initialising arms a ready report for the next frame, Show puts up
 * a card, and BeforeFrame counts it down until it ends. A view on screen closes through End and
 * one that never opened is reported through Fail; both finish with OnAdsFinish. Listeners are held
 * as plain pointers and may call back into the service, so the state is settled before they are
 * notified.
 */
#include "platform/ads/HouseAds.h"

#include <algorithm>

#include "platform/ads/HouseAdCard.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/Prefab.h"
#include "platform/data/Settings.h"
#include "platform/input/InputSystem.h"

namespace platform {

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed: return "failed";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Finished: return "finished";
  }
  return "failed";
}

AdService& Ads::Service() { return Engine::Current().System<HouseAds>(); }

HouseAds::HouseAds(Engine& engine) : engine_(engine) {
  // Keys and pads are read before the service looks at them in the same frame.
  engine.System<InputSystem>();
  ReadSettings();
}

HouseAds::~HouseAds() = default;

void HouseAds::ReadSettings() {
  try {
    const nlohmann::json house = Settings::Get(engine_.config().assetsDir, "ads").value("houseAd", nlohmann::json::object());
    cardPrefab_ = house.value("card", std::string());
    // A negative length counts as 0; such a view finishes at the next BeforeFrame unless it is
    // skipped first.
    seconds_ = std::max(0.0, house.value("seconds", kDefaultSeconds));
    for (const auto& p : house.value("placements", nlohmann::json::array())) placements_.push_back(p.get<std::string>());
    for (const auto& t : house.value("cards", nlohmann::json::array())) {
      tips_.push_back({t.value("title", std::string()), t.value("text", std::string())});
    }
  } catch (const std::exception& e) {
    // The service still answers: every view then fails for want of a card.
    Log::Error(std::string("House ads: the settings cannot be read: ") + e.what());
    // The empty name is what makes IsReady return false and sends Show down its failure path.
    cardPrefab_.clear();
  }
}

void HouseAds::AddListener(AdListener& listener) {
  // A listener registered twice would hear each event twice, so a duplicate is ignored.
  if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end()) listeners_.push_back(&listener);
}

void HouseAds::RemoveListener(AdListener& listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &listener), listeners_.end());
}

// Each listener in turn; one that throws is logged and the others still hear the news. One
// removed by an earlier callback is not called.
template <class F>
void HouseAds::Notify(const char* callback, F&& call) {
  // Callbacks may add or remove listeners, which would upset a loop over listeners_ itself. One
  // added during the round hears only later events.
  const std::vector<AdListener*> snapshot = listeners_;
  for (AdListener* l : snapshot) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
    if (auto* component = dynamic_cast<Component*>(l)) {
      Engine::CallHook(*component, callback, [&] { call(*l); });
      continue;
    }
    try {
      call(*l);
    } catch (const std::exception& e) {
      Log::Error(std::string("An ad listener failed in ") + callback + ": " + e.what());
    }
  }
}

void HouseAds::Initialize(const std::string& gameId, bool testMode) {
  // A second call changes nothing, not even the game id or the test mode, and brings no second
  // ready report.
  if (initialized_) return;
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  // Nothing to download: the placements are ready at the next frame.
  readyPending_ = true;
}

bool HouseAds::IsReady(const std::string& placementId) const {
  // Also false while a view is up, and between Initialize and the ready report of the next frame.
  return initialized_ && !readyPending_ && !view_ && !placementId.empty() && !cardPrefab_.empty();
}

// Sends the error and then the finish, so a caller waiting for OnAdsFinish gets an answer although
// OnAdsStart never came. view_ is left alone: refusing a second ad does not disturb the one on
// screen.
void HouseAds::Fail(const std::string& placementId, const std::string& message) {
  Log::Warning("House ad '" + placementId + "' not shown: " + message);
  Notify("OnAdsError", [&](AdListener& l) { l.OnAdsError(message); });
  Notify("OnAdsFinish", [&](AdListener& l) { l.OnAdsFinish(placementId, ShowResult::Failed); });
}

void HouseAds::Show(const std::string& placementId) {
  if (!initialized_) return Fail(placementId, "the service has not been initialised");
  if (view_) return Fail(placementId, "another ad is showing");
  if (placementId.empty()) return Fail(placementId, "no placement named");
  // Only a preset failure is used up here; the other two outcomes need a card and go into the view
  // below. A call refused by the checks above leaves the preset for a later one.
  if (nextOutcome_ == ShowResult::Failed) {
    nextOutcome_.reset();
    return Fail(placementId, "the view failed");
  }
  GameObject* card = nullptr;
  try {
    if (cardPrefab_.empty()) throw DataError("the settings name no card (\"houseAd\": {\"card\": ...})");
    card = engine_.Instantiate(*Prefab::Load(cardPrefab_, engine_.config().assetsDir));
  } catch (const std::exception& e) {
    return Fail(placementId, e.what());
  }
  View view;
  view.placement = placementId;
  view.card.Reset(card);
  view.remaining = seconds_;
  // Taken once the card exists, so a card that cannot be loaded does not use up the preset
  // outcome.
  view.outcome = std::exchange(nextOutcome_, std::nullopt);
  view_ = std::move(view);
  if (auto* c = card->GetComponent<HouseAdCard>()) {
    // Tips rotate with the number of views shown: with three tips, the fourth view has views_ at 3
    // and is back at index 0.
    const Tip tip = tips_.empty() ? Tip{"Tideclimb", ""} : tips_[static_cast<std::size_t>(views_) % tips_.size()];
    c->Fill(tip.title, tip.text, testMode_);
  }
  ++views_;
  ShowCountdown();
  // Comes last, so a listener that looks finds the view registered and its card filled in.
  Notify("OnAdsStart", [&](AdListener& l) { l.OnAdsStart(placementId); });
}

void HouseAds::SetOutcome(ShowResult result) {
  // Only recorded here. BeforeFrame ends the view, so no listener is called from inside this
  // method.
  if (view_) {
    view_->outcome = result;
  } else {
    nextOutcome_ = result;
  }
}

void HouseAds::Skip() {
  if (view_) End(ShowResult::Skipped);
}

GameObject* HouseAds::card() const { return view_ ? view_->card.get() : nullptr; }

void HouseAds::ShowCountdown() {
  if (GameObject* c = card()) {
    if (auto* component = c->GetComponent<HouseAdCard>()) component->ShowRemaining(view_->remaining, seconds_);
  }
}

void HouseAds::End(ShowResult result) {
  if (!view_) return;
  // Copied because the view is gone when the listeners are told. It is reset before that so a
  // listener can call Show again from OnAdsFinish.
  const std::string placement = view_->placement;
  if (GameObject* c = view_->card.get()) engine_.Destroy(c);
  view_.reset();
  Notify("OnAdsFinish", [&](AdListener& l) { l.OnAdsFinish(placement, result); });
}

void HouseAds::BeforeFrame(Engine& engine) {
  // Cleared before the callbacks, since IsReady stays false while it is set.
  if (std::exchange(readyPending_, false)) {
    for (const std::string& p : placements_) Notify("OnAdsReady", [&](AdListener& l) { l.OnAdsReady(p); });
  }
  if (!view_) return;
  // A set outcome goes before a lost card, the skip keys and the countdown.
  if (view_->outcome) return End(*view_->outcome);
  if (!view_->card) {
    // Taken away with its scene: the view could not be watched to the end.
    Log::Warning("House ad '" + view_->placement + "' closed before it finished");
    return End(ShowResult::Failed);
  }
  const InputSystem& input = engine.System<InputSystem>();
  const Gamepad* pad = input.currentGamepad();
  if (input.KeyDown("escape") || (pad && pad->PressedThisFrame(GamepadButton::East))) return End(ShowResult::Skipped);
  view_->remaining -= engine.time().unscaledDeltaTime;
  if (view_->remaining <= 1e-9) return End(ShowResult::Finished);
  ShowCountdown();
}

void HouseAds::OnObjectDestroyed(GameObject& object) {
  // A listener that forgets to unregister leaves with its object.
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                  [&](AdListener* l) {
                                    // Only a listener that is a component can be matched to an
                                    // object; any other has to call RemoveListener before it is
                                    // destroyed.
                                    auto* c = dynamic_cast<Component*>(l);
                                    return c && c->hasObject() && &c->gameObject() == &object;
                                  }),
                   listeners_.end());
}

}  // namespace platform
