#include "platform/render/GlWindow.h"

#include <cstdlib>
#include <stdexcept>

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

namespace platform {

namespace {

// SDL reads these attributes when it creates the window and the context, so they must be set
// before both. The reset clears what an earlier attempt asked for.
void RequestContext(bool es) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// Why no display is there: none named at all, or one named that does not answer (an X server
// that has gone, an ssh session without X forwarding).
std::string MissingDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return std::string(name) + " is \"" + value + "\", but no display answers there";
  }
  return "DISPLAY is not set";
}

// A kept place is used only while some display still shows the window's corner: a monitor that
// has gone would open the window where nobody sees it.
glm::ivec2 PlaceOnDesktop(const std::optional<glm::ivec2>& position) {
  const glm::ivec2 centred(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  if (!position) return centred;
  const SDL_Point corner{position->x, position->y};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) return *position;
  }
  return centred;
}

}  // namespace

GlWindow::GlWindow(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // Without a display SDL falls back to a driver that draws nowhere: the player would wait for a
  // window that never opens. Only a driver asked for by name may do that.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver_ == "offscreen" || driver_ == "dummy") && !(asked && driver_ == asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("there is no display to open the game window on (" + MissingDisplay() +
                             "); run it from a desktop session, or with --headless for a run without a window");
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  fullscreen_ = settings.fullscreen;
  const glm::ivec2 place = PlaceOnDesktop(settings.position);
  // Desktop GL only where the system offers no ES context, unless it is asked for.
  for (bool es : {!settings.desktopGl, settings.desktopGl}) {
    RequestContext(es);
    window_ = SDL_CreateWindow(settings.title.c_str(), place.x, place.y, settings.width, settings.height, flags);
    if (!window_) continue;
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      es_ = es;
      break;
    }
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_ || !context_) {
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("cannot create an OpenGL ES 3.0 or GL 3.3 window: " + error);
  }
  versionLine_ = es_ ? "#version 300 es" : "#version 330 core";
  std::string missing;
  if (!gl::Load(&missing)) {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw std::runtime_error("the GL context lacks " + missing);
  }
  if (settings.vsync && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  if (!settings.vsync) SDL_GL_SetSwapInterval(0);
  Log::Info(std::string("GL: ") + reinterpret_cast<const char*>(gl::GetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)) + " (" + driver_ + ")");
}

GlWindow::~GlWindow() {
  // Released in the reverse order of creation: the context belongs to the window, and both need
  // the video subsystem.
  SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 GlWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 GlWindow::size() const {
  glm::ivec2 s(0);
  SDL_GetWindowSize(window_, &s.x, &s.y);
  return s;
}

glm::ivec2 GlWindow::position() const {
  glm::ivec2 p(0);
  SDL_GetWindowPosition(window_, &p.x, &p.y);
  return p;
}

int GlWindow::refreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

void GlWindow::MakeCurrent() { SDL_GL_MakeCurrent(window_, context_); }

void GlWindow::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlWindow::SetIcon(int width, int height, const std::vector<std::uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) return;
  // SDL copies the pixels; the surface only lends them for the call.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) {
    Log::Warning(std::string("the window icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

}  // namespace platform
