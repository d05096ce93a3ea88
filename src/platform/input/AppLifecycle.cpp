#include "platform/input/AppLifecycle.h"

#include <SDL2/SDL.h>

#include <array>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/WindowEvents.h"
#include "platform/runner/Runner.h"

namespace platform {
namespace {

// The script command "lifecycle": "background" | "foreground" | "terminating" pushes what a
// phone sends, for the frame that follows to read.
[[maybe_unused]] const bool kRegistered = [] {
  RunnerExtensions::AddScriptCommand(
      "lifecycle",
      [](const nlohmann::json& body) {
        return body.is_string() && AppLifecycle::IsEventName(body.get<std::string>())
                   ? std::string()
                   : "expected \"background\", \"foreground\" or \"terminating\", got " + body.dump();
      },
      [](Engine&, const nlohmann::json& body) {
        std::string error;
        AppLifecycle::PushEvents(body.get<std::string>(), error);
        return error;
      });
  RunnerExtensions::AddSessionSetup([](Engine& e, const RunnerOptions&) { e.System<AppLifecycle>(); });
  return true;
}();

std::vector<Uint32> EventsFor(const std::string& what) {
  if (what == "background") return {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND};
  if (what == "foreground") return {SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND};
  if (what == "terminating") return {SDL_APP_TERMINATING};
  return {};
}

}  // namespace

AppLifecycle::AppLifecycle(Engine& engine) : engine_(engine) {
  // Read by SDL's Android video driver as it starts, which comes after this in every run.
  SDL_SetHint(SDL_HINT_ANDROID_BLOCK_ON_PAUSE, "0");
  if (!events_.Hold()) Log::Warning(std::string("The application's events are unavailable: ") + SDL_GetError());
  windowListener_ = WindowEvents::Add([this](const SDL_Event& e) { HandleEvent(e); });
}

AppLifecycle::~AppLifecycle() {
  WindowEvents::Remove(windowListener_);
}

bool AppLifecycle::IsEventName(const std::string& what) { return !EventsFor(what).empty(); }

bool AppLifecycle::PushEvents(const std::string& what, std::string& error) {
  for (const Uint32 type : EventsFor(what)) {
    SDL_Event e{};
    e.type = type;
    if (SDL_PushEvent(&e) < 0) {
      error = std::string("SDL did not take the event: ") + SDL_GetError();
      return false;
    }
  }
  return true;
}

void AppLifecycle::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND: engine_.ApplicationPause(true); break;
    case SDL_APP_DIDENTERFOREGROUND: engine_.ApplicationPause(false); break;
    case SDL_APP_TERMINATING: engine_.Quit(); break;
    case SDL_APP_LOWMEMORY: engine_.LowMemory(); break;
    case SDL_WINDOWEVENT: {
      // As the window loop sees it: nothing of the game shows while the window is minimised.
      const Uint8 what = event.window.event;
      if (what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_HIDDEN) engine_.ApplicationPause(true);
      if (what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_SHOWN || what == SDL_WINDOWEVENT_MAXIMIZED) {
        engine_.ApplicationPause(false);
      }
      break;
    }
    default: break;
  }
}

// Without a window nothing else reads SDL's queue: the application's events are taken from it
// here and handed round as a window's loop would.
void AppLifecycle::BeforeFrame(Engine& engine) {
  if (!engine.headless() || !events_.held()) return;
  std::array<SDL_Event, 8> events;
  for (;;) {
    const int n = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT, SDL_APP_TERMINATING,
                                 SDL_APP_DIDENTERFOREGROUND);
    for (int i = 0; i < n; ++i) WindowEvents::Dispatch(events[static_cast<std::size_t>(i)]);
    if (n < static_cast<int>(events.size())) break;
  }
}

}  // namespace platform
