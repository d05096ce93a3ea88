#include "platform/input/EventQueue.h"

#include <SDL2/SDL.h>

namespace platform {

bool EventQueue::Hold() {
  if (held_) return true;
  // The runner catches the quit signals itself (QuitSignals); the queue comes without SDL's own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  held_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  return held_;
}

EventQueue::~EventQueue() {
  if (held_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace platform
