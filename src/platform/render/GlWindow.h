#pragma once
// An SDL window with an OpenGL ES 3.0 context (desktop GL 3.3 core where ES is not offered),
// its entry points loaded. Used by the game's window loop and by the render tests.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace platform {

struct WindowSettings {
  std::string title = "Tideclimb";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool vsync = true;
  bool fullscreen = false;
  // Desktop GL first, ES only where it is not offered: for counting what is drawn
  // (FragmentCounter), which ES cannot. The game and its tests draw with ES.
  bool desktopGl = false;
  // The top left corner on the desktop; centred when there is none or it is on no display.
  std::optional<glm::ivec2> position = std::nullopt;
};

class GlWindow {
 public:
  // Throws std::runtime_error when no window or context can be made, and when there is no
  // display to show it on.
  explicit GlWindow(const WindowSettings& settings);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* sdl() const { return window_; }
  // The size of the drawable area in pixels.
  glm::ivec2 drawableSize() const;
  // The window's size and place on the desktop, in the desktop's points.
  glm::ivec2 size() const;
  glm::ivec2 position() const;
  // The line that starts every shader for this context ("#version 300 es" or "#version 330 core").
  const std::string& shaderVersion() const { return versionLine_; }
  bool isES() const { return es_; }
  // The refresh rate of the display the window is on, in frames a second; 0 when it does not say.
  int refreshRate() const;
  const std::string& driver() const { return driver_; }
  void Swap();
  // Makes its context the current one (after another window's was made).
  void MakeCurrent();
  void ToggleFullscreen();
  // The picture the desktop shows for the window (its title bar, the task switcher): RGBA rows,
  // top first.
  void SetIcon(int width, int height, const std::vector<std::uint8_t>& rgba);
  bool fullscreen() const { return fullscreen_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::string versionLine_;
  std::string driver_;
  bool es_ = true;
  bool fullscreen_ = false;
};

}  // namespace platform
