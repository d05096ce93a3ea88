/*
 * Keeps the death handlers in a list behind one atomic pointer: subscribing and unsubscribing swap
 * in a changed copy, while a broadcast walks the list it loaded.
 */
#include "run/EventManager.h"

#include <algorithm>

#include "platform/data/Registry.h"

namespace game {

std::atomic<std::shared_ptr<const EventManager::HandlerList>> EventManager::OnPlayerDeath;

namespace {

// Read, build the new list, store it only if nobody stored another meanwhile; else start over.
template <class Edit>
void Replace(Edit edit) {
  auto current = EventManager::OnPlayerDeath.load();
  for (;;) {
    auto next = edit(current);
    // A failed exchange loads the list now stored into current, so the edit can run several times
    // and must build its result from its argument alone.
    if (EventManager::OnPlayerDeath.compare_exchange_weak(current, next)) return;
  }
}

}  // namespace

void EventManager::Subscribe(const PlayerDeath& handler) {
  Replace([&](const std::shared_ptr<const HandlerList>& current) {
    auto next = current ? std::make_shared<HandlerList>(*current) : std::make_shared<HandlerList>();
    next->push_back(handler);
    return std::shared_ptr<const HandlerList>(std::move(next));
  });
}

void EventManager::Unsubscribe(const PlayerDeath& handler) {
  Replace([&](const std::shared_ptr<const HandlerList>& current) -> std::shared_ptr<const HandlerList> {
    if (!current) return current;
    const auto last = std::find(current->rbegin(), current->rend(), handler);
    if (last == current->rend()) return current;
    auto next = std::make_shared<HandlerList>(*current);
    // Turns the reverse position into a forward index: for A, B, A and handler A the distance is
    // 3, so index 2 goes and the first A stays.
    next->erase(next->begin() + (std::distance(last, current->rend()) - 1));
    if (next->empty()) return nullptr;
    return next;
  });
}

void EventManager::PlayerDies() {
  const auto handlers = OnPlayerDeath.load();
  if (!handlers) return;
  for (const PlayerDeath& h : *handlers) h();
}

PLATFORM_REGISTER_COMPONENT(EventManager) { type.Op("PlayerDies", &EventManager::PlayerDies); }

}  // namespace game
