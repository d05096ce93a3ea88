#pragma once
// The game window's size, place, fullscreen, vsync and frame cap, kept in the player's settings
// file (section "window") so the next launch opens the window as it was left. What the command
// line gives (--window, --fullscreen, --fps) wins for that run and is not written back.
//
// A resize or a move is written once the window has kept still for `kQuietSeconds` (a drag of the
// window's edge sends many), or at quit; size and place are those of the window as it is when
// not fullscreen. A kept value that is not usable is passed over with a warning.
#include <optional>

#include <glm/vec2.hpp>

#include "platform/render/GlWindow.h"

namespace platform {

class UserSettings;
struct RunnerOptions;

class WindowPlacement {
 public:
  static constexpr const char* kSection = "window";
  static constexpr double kQuietSeconds = 0.5;
  static constexpr int kMinSide = 320;
  static constexpr int kMaxSide = 16384;
  static constexpr int kMaxFps = 1000;
  static constexpr int kDefaultFps = 60;

  WindowPlacement(UserSettings& settings, const RunnerOptions& options);

  // What the window opens with.
  const WindowSettings& windowSettings() const { return window_; }
  // The frame cap where vsync does not pace the window; 0: uncapped.
  int fps() const { return fps_; }

  // The window's size or place changed (in the desktop's points) at `now` seconds; changes while
  // fullscreen are the desktop's, not the window's, and are not kept.
  void Resized(glm::ivec2 size, bool fullscreen, double now);
  void Moved(glm::ivec2 position, bool fullscreen, double now);
  // F11: kept at once.
  void FullscreenChanged(bool fullscreen);
  // Writes a resize or move that has been still long enough.
  void Update(double now);
  // At quit: whatever is not written yet.
  void Flush();

 private:
  void Read(const RunnerOptions& options);

  UserSettings& settings_;
  WindowSettings window_;
  int fps_ = kDefaultFps;
  bool sizeGiven_ = false;
  bool fullscreenGiven_ = false;
  std::optional<glm::ivec2> size_, position_;  // as last seen, not yet written
  double lastChange_ = 0.0;
};

}  // namespace platform
