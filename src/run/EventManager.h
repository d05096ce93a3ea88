#pragma once
// The process-wide player-death event. Resettable pieces of a course subscribe while they exist;
// the run manager's death sequence broadcasts it first thing, so every reset starts in the frame
// of the death.
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "platform/scene/Component.h"
#include "run/PlayerDeath.h"

namespace game {

class EventManager : public platform::Component {
 public:
  using HandlerList = std::vector<PlayerDeath>;

  // Appends the handler, also when an equal one is already listed.
  static void Subscribe(const PlayerDeath& handler);
  // Removes the last equal handler; nothing happens when there is none.
  static void Unsubscribe(const PlayerDeath& handler);
  // The current list; null when nobody is subscribed.
  static std::shared_ptr<const HandlerList> Handlers() { return OnPlayerDeath.load(); }

  // Calls every handler once, in subscription order, on the list as it was when called.
  void PlayerDies();

  // The list is replaced whole, never changed in place, so a running broadcast keeps its copy.
  static std::atomic<std::shared_ptr<const HandlerList>> OnPlayerDeath;
};

// The subscriber side: subscribe when the object is enabled, unsubscribe when it is destroyed.
// Disabling does not unsubscribe; enabling again adds a second entry, as the event intends.
class PlayerDeathSubscription {
 public:
  template <class C>
  void Enable(C* self, void (C::*op)()) {
    const PlayerDeath handler = PlayerDeath::Of(self, op);
    EventManager::Subscribe(handler);
    ++count_;
    handler_ = handler;
  }
  // Takes out every entry this subscriber added.
  void Release() {
    for (; count_ > 0; --count_) EventManager::Unsubscribe(*handler_);
  }
  ~PlayerDeathSubscription() { Release(); }

 private:
  std::optional<PlayerDeath> handler_;
  int count_ = 0;
};

}  // namespace game
