#pragma once
// The window loop hands every SDL event it reads to the listeners here, before the frame that
// follows (the input module registers one). Header-only, so a module below the renderer can
// listen without linking it. Listeners run on the main thread only.
#include <algorithm>
#include <functional>
#include <vector>

union SDL_Event;

namespace platform {

class WindowEvents {
 public:
  using Listener = std::function<void(const SDL_Event&)>;
  using Handle = int;

  static Handle Add(Listener listener) {
    State& s = state();
    s.listeners.push_back({++s.next, std::move(listener)});
    return s.next;
  }
  static void Remove(Handle handle) {
    auto& l = state().listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [handle](const auto& e) { return e.first == handle; }), l.end());
  }
  static void Dispatch(const SDL_Event& event) {
    // A listener may add or remove listeners: walk a copy.
    const auto listeners = state().listeners;
    for (const auto& [handle, listener] : listeners) listener(event);
  }

 private:
  struct State {
    std::vector<std::pair<Handle, Listener>> listeners;
    Handle next = 0;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace platform
