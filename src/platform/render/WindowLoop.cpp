#include "platform/render/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <optional>
#include <thread>
#include <stdexcept>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GlWindow.h"
#include "platform/render/RenderScale.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenshotKey.h"
#include "platform/render/WindowPlacement.h"
#include "platform/render/WindowEvents.h"
#include "platform/runner/Runner.h"
#include "platform/store/UserSettings.h"
#include "platform/ui/Texture.h"

namespace platform {

namespace {

[[maybe_unused]] const bool kRegistered = [] {
  RunnerExtensions::SetWindowLoop([](RunSession& session) { return WindowLoop::Run(session); });
  return true;
}();

struct LoopState {
  bool minimised = false;
  bool diagnostics = false;
  bool screenshotWanted = false;
  std::string notice;
  double noticeUntil = 0.0;  // real time since start-up
};

// Long enough to read a file path and a field name twice.
constexpr double kNoticeSeconds = 10.0;
// A screenshot's note only says where the picture went.
constexpr double kScreenshotNoticeSeconds = 3.0;

void ShowNotice(RunSession& session, LoopState& state, std::string text, double seconds) {
  state.notice = std::move(text);
  state.noticeUntil = session.engine().time().realtimeSinceStartup + seconds;
}

// A load that failed is shown for a while; the game goes on meanwhile.
void UpdateNotice(RunSession& session, LoopState& state) {
  if (auto error = session.TakeErrorToShow()) ShowNotice(session, state, "Could not load:\n" + *error, kNoticeSeconds);
  if (session.engine().time().realtimeSinceStartup >= state.noticeUntil) state.notice.clear();
}

// F12: the frame just drawn, as a PNG in the pictures folder, and a short note of where it went.
void SaveScreenshot(RunSession& session, LoopState& state, const Renderer& renderer) {
  state.screenshotWanted = false;
  const RunnerOptions& o = session.options();
  const std::filesystem::path folder = ScreenshotKey::Folder(o.dataDir.empty() ? DefaultDataDir() : o.dataDir);
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path file = ScreenshotKey::NextFile(folder, std::time(nullptr));
  if (!ec && renderer.SaveScreenshot(file)) {
    Log::Info("Screenshot " + file.string());
    ShowNotice(session, state, "Screenshot saved:\n" + file.string(), kScreenshotNoticeSeconds);
  } else {
    ShowNotice(session, state, "Could not save the screenshot in\n" + folder.string(), kScreenshotNoticeSeconds);
  }
}

// The game's icon for the window, from the assets; a window without one still plays.
void SetWindowIcon(GlWindow& window) {
  try {
    const TextureRef icon = Texture::Load("ui/AppIcon.png");
    window.SetIcon(icon->width(), icon->height(), icon->pixels());
  } catch (const DataError& e) {
    Log::Warning(std::string("no window icon: ") + e.what());
  }
}

double Seconds() { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

void HandleWindowEvent(const SDL_WindowEvent& e, GlWindow& window, LoopState& state, WindowPlacement& placement) {
  if (e.event == SDL_WINDOWEVENT_MINIMIZED || e.event == SDL_WINDOWEVENT_HIDDEN) state.minimised = true;
  if (e.event == SDL_WINDOWEVENT_RESTORED || e.event == SDL_WINDOWEVENT_SHOWN || e.event == SDL_WINDOWEVENT_MAXIMIZED) {
    state.minimised = false;
  }
  if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) placement.Resized(window.size(), window.fullscreen(), Seconds());
  if (e.event == SDL_WINDOWEVENT_MOVED) placement.Moved(window.position(), window.fullscreen(), Seconds());
}

void HandleEvent(const SDL_Event& e, GlWindow& window, LoopState& state, Engine& engine, WindowPlacement& placement) {
  WindowEvents::Dispatch(e);
  switch (e.type) {
    // The window closed: the game quits as by its own Quit, so it can save on the way out.
    case SDL_QUIT: engine.Quit(); break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11) {
        window.ToggleFullscreen();
        placement.FullscreenChanged(window.fullscreen());
      }
      if (e.key.keysym.sym == SDLK_F3) state.diagnostics = !state.diagnostics;
      if (e.key.keysym.sym == SDLK_F12) state.screenshotWanted = true;
      break;
    case SDL_WINDOWEVENT: HandleWindowEvent(e.window, window, state, placement); break;
    default: break;
  }
}

// Holds the window to `fps` frames a second where vsync does not: a display without vertical
// blank (a virtual X server, some drivers) would otherwise draw as fast as it can, on every core
// the software rasteriser finds. Vsync shows itself in frames that take about a refresh period.
class FrameCap {
 public:
  explicit FrameCap(int fps) : period_(fps > 0 ? 1.0 / fps : 0.0) {}

  // Called once a frame after the swap, with the time the frame took so far.
  void Wait(double frameSeconds) {
    if (period_ <= 0.0) return;
    if (probing_ > 0) {
      --probing_;
      fast_ += frameSeconds < period_ * 0.8 ? 1 : 0;
      if (probing_ == 0) paced_ = fast_ < kProbeFrames / 2;
      if (probing_ > 0 || paced_) return;
    }
    if (paced_ || frameSeconds >= period_) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(period_ - frameSeconds));
  }
  // The rate the window can show: the display's where its swaps pace the frames, else no more
  // than the cap.
  double ShownRate(int refreshRate) const {
    const double display = refreshRate > 0 ? refreshRate : AutoRenderScale::kDefaultRate;
    if (period_ <= 0.0 || paced_) return display;
    return std::min(display, 1.0 / period_);
  }

 private:
  static constexpr int kProbeFrames = 30;
  double period_;
  int probing_ = kProbeFrames;
  int fast_ = 0;
  bool paced_ = false;
};

// The frame time and rate, and the scale the scene is drawn at when it is not the window's.
std::string DiagnosticsText(const FrameStats& stats, const Renderer& renderer) {
  const int percent = static_cast<int>(std::lround(renderer.renderScale() * 100.0f));
  return percent < 100 ? stats.Text() + "  " + RenderScale::Text(percent) : stats.Text();
}

void OpenDemoIfEmpty(RunSession& session) {
  Engine& e = session.engine();
  const RunnerOptions& o = session.options();
  if (e.sceneCount() > 0 || o.scene || !o.sceneFile.empty()) return;
  const std::filesystem::path demo = WindowLoop::DemoScene(e.config().assetsDir);
  std::error_code ec;
  if (!std::filesystem::exists(demo, ec)) {
    throw DataError(o.assetsDir.string() +
                    ": the folder holds no scenes (its build list starts at scenes/0_*.json, and there is no "
                    "scenes/demo.json)");
  }
  e.LoadSceneFileNow(demo);
}

}  // namespace

std::filesystem::path WindowLoop::DemoScene(const std::filesystem::path& assetsDir) { return assetsDir / "scenes/demo.json"; }

int WindowLoop::Run(RunSession& session) {
  Engine& engine = session.engine();
  std::unique_ptr<GlWindow> window;
  WindowPlacement placement(engine.System<UserSettings>(), session.options());
  try {
    window = std::make_unique<GlWindow>(placement.windowSettings());
    SetWindowIcon(*window);
    OpenDemoIfEmpty(session);
  } catch (const DataError&) {
    throw;
  } catch (const std::exception& e) {
    std::cerr << "tideclimb: " << e.what() << "\n";
    return 1;
  }
  Renderer& renderer = engine.System<Renderer>();
  try {
    renderer.Attach(window->shaderVersion());
  } catch (const std::exception& e) {
    std::cerr << "tideclimb: " << e.what() << "\n";
    return 1;
  }
  LoopState state;
  FrameStats stats;
  FrameCap cap(placement.fps());
  RenderScale scale(engine.System<UserSettings>(), cap.ShownRate(window->refreshRate()));
  renderer.SetRenderScale(scale.Frame(std::nullopt));
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  bool running = true;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e, *window, state, engine, placement);
    placement.Update(Seconds());
    if (state.minimised && !session.quitPending()) {
      // Nothing is drawn or stepped; the clock restarts on return so no long frame follows.
      SDL_WaitEventTimeout(nullptr, 100);
      last = SDL_GetPerformanceCounter();
      continue;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last) / frequency;
    last = now;
    stats.AddFrame(dt);
    const glm::ivec2 size = window->drawableSize();
    engine.SetScreenSize(size.x, size.y);
    renderer.SetDiagnostics(state.diagnostics ? DiagnosticsText(stats, renderer) : std::string());
    running = session.Step(session.options().frameDtGiven ? session.options().frameDt : dt);
    if (state.screenshotWanted) SaveScreenshot(session, state, renderer);
    UpdateNotice(session, state);
    renderer.SetNotice(state.notice);
    if (!running && !session.options().screenshot.empty()) renderer.SaveScreenshot(session.options().screenshot);
    window->Swap();
    const double busy = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
    cap.Wait(busy);
    // A window stepped by a given frame time shows the same picture however fast it draws.
    scale.SetFrameRate(cap.ShownRate(window->refreshRate()));
    renderer.SetRenderScale(scale.Frame(session.options().frameDtGiven ? std::nullopt : std::optional(busy)));
  }
  placement.Flush();
  const int status = session.Finish();
  renderer.Detach();
  return status;
}

}  // namespace platform
