#pragma once
// What the OS says about the application as a whole, turned into the engine's own calls: going to
// the background (a phone's home button or a call; a desktop window minimised or hidden) and
// coming back pause and resume the application (Engine::ApplicationPause), the OS's low-memory
// warning reaches the components (Engine::LowMemory), and the OS ending the app quits it in order
// (Engine::Quit), so the game saves on the way out.
//
// The words arrive as SDL events. A window's loop reads SDL's queue and hands them over through
// WindowEvents; a headless run has no loop reading the queue, so this system reads the
// application's events from it at the start of each frame, where the `lifecycle` script command
// has put them. Either way the same code handles them, in the frame's first phase or between
// frames, on the main thread.
//
// On Android SDL would otherwise block the main thread inside its event pump as soon as the app
// goes to the background, before the loop could read that it did: the pump is told not to
// block, so the game hears the news and saves while it still may.
#include <string>

#include "platform/core/EngineSystem.h"
#include "platform/input/EventQueue.h"

union SDL_Event;

namespace platform {

class Engine;

class AppLifecycle : public EngineSystem {
 public:
  explicit AppLifecycle(Engine& engine);
  ~AppLifecycle() override;
  AppLifecycle(const AppLifecycle&) = delete;
  AppLifecycle& operator=(const AppLifecycle&) = delete;

  void HandleEvent(const SDL_Event& event);
  void BeforeFrame(Engine& engine) override;

  // Pushes the events a phone sends for "background", "foreground" or "terminating" onto SDL's
  // queue; false (with SDL's reason in `error`) when SDL refuses them.
  static bool PushEvents(const std::string& what, std::string& error);
  static bool IsEventName(const std::string& what);

 private:
  Engine& engine_;
  EventQueue events_;
  int windowListener_ = 0;
};

}  // namespace platform
