#pragma once
// The game's windowed loop: one SDL window, the renderer attached to its context, and the run
// session stepped once a frame with the real time that passed. F11 toggles fullscreen, F3 the
// frame-time read-out, F12 saves a screenshot (see ScreenshotKey); while the window is
// minimised nothing is stepped or drawn. Closing the window quits the game as its own Quit
// does: one last frame runs, with the quit hooks at its end.
// With no scene in the build list the demonstration scene (assets/scenes/demo.json) opens.
#include <filesystem>

namespace platform {

class RunSession;

class WindowLoop {
 public:
  // Runs until the session ends (the game quits, the window is closed); returns the exit status.
  static int Run(RunSession& session);
  // The scene opened when the build list is empty.
  static std::filesystem::path DemoScene(const std::filesystem::path& assetsDir);
};

}  // namespace platform
