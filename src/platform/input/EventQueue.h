#pragma once
// SDL's event queue on its own, for runs without a window: what a script pushes (fingers, the
// application's events) waits there for the frame that reads it. Each holder starts or joins the
// queue and lets go of it when it goes; SDL counts the holders.
namespace platform {

class EventQueue {
 public:
  EventQueue() = default;
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // True once the queue runs; false (SDL_GetError says why) when SDL cannot start it.
  bool Hold();
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

}  // namespace platform
