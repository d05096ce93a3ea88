/*
 * Takes the window's opening state from the kept settings, lays the command line over it, and
 * writes later changes back. Resized and Moved only note the newest value and its time; Update,
 * which needs calling regularly with the same clock, hands them to Flush once they have rested.
 */
#include "platform/render/WindowPlacement.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/runner/Runner.h"
#include "platform/store/UserSettings.h"

namespace platform {

namespace {

// Far past any desktop: a corner further out is a damaged value, not a place.
constexpr int kMaxCoordinate = 1 << 20;

// The kept whole number when it is one from `min` to `max`; nothing (and a warning) otherwise.
std::optional<int> ReadInt(const UserSettings& settings, const char* key, int min, int max) {
  const nlohmann::json* v = settings.Find(WindowPlacement::kSection, key);
  if (!v) return std::nullopt;
  // The range is tested on the wide value before it is narrowed to int. A number written 1280.0 is
  // a float in JSON and is refused.
  if (v->is_number_integer() && v->get<long long>() >= min && v->get<long long>() <= max) return v->get<int>();
  Log::Warning("Settings: window." + std::string(key) + " is " + v->dump() + ", not a whole number from " +
               std::to_string(min) + " to " + std::to_string(max) + "; not used");
  return std::nullopt;
}

std::optional<bool> ReadBool(const UserSettings& settings, const char* key) {
  const nlohmann::json* v = settings.Find(WindowPlacement::kSection, key);
  if (!v) return std::nullopt;
  if (v->is_boolean()) return v->get<bool>();
  Log::Warning("Settings: window." + std::string(key) + " is " + v->dump() + ", not true or false; not used");
  return std::nullopt;
}

}  // namespace

WindowPlacement::WindowPlacement(UserSettings& settings, const RunnerOptions& options) : settings_(settings) {
  Read(options);
}

// The order matters: kept values first, then the command line over them.
void WindowPlacement::Read(const RunnerOptions& options) {
  const auto width = ReadInt(settings_, "width", kMinSide, kMaxSide);
  const auto height = ReadInt(settings_, "height", kMinSide, kMaxSide);
  // Both sides or neither: a good width beside a damaged height leaves the default size whole.
  if (width && height) {
    window_.width = *width;
    window_.height = *height;
  }
  const auto x = ReadInt(settings_, "x", -kMaxCoordinate, kMaxCoordinate);
  const auto y = ReadInt(settings_, "y", -kMaxCoordinate, kMaxCoordinate);
  if (x && y) window_.position = glm::ivec2(*x, *y);
  window_.fullscreen = ReadBool(settings_, "fullscreen").value_or(false);
  window_.vsync = ReadBool(settings_, "vsync").value_or(true);
  fps_ = ReadInt(settings_, "fps", 0, kMaxFps).value_or(kDefaultFps);

  sizeGiven_ = options.windowWidth > 0;
  if (sizeGiven_) {
    window_.width = options.windowWidth;
    window_.height = options.windowHeight;
  }
  fullscreenGiven_ = options.fullscreen;
  if (fullscreenGiven_) window_.fullscreen = true;
  if (options.fpsGiven) fps_ = options.fps;
}

void WindowPlacement::Resized(glm::ivec2 size, bool fullscreen, double now) {
  // A size from --window is for this run only, so resizes are dropped; moves are still kept.
  if (fullscreen || sizeGiven_) return;
  size_ = size;
  lastChange_ = now;
}

void WindowPlacement::Moved(glm::ivec2 position, bool fullscreen, double now) {
  if (fullscreen) return;
  position_ = position;
  lastChange_ = now;
}

void WindowPlacement::FullscreenChanged(bool fullscreen) {
  // With --fullscreen given, F11 changes this run but not the kept value.
  if (!fullscreenGiven_) settings_.Set(kSection, "fullscreen", fullscreen);
}

void WindowPlacement::Update(double now) {
  // Changes at 10.0 and 10.3 s are written by the first Update from 10.8 s on.
  if ((size_ || position_) && now - lastChange_ >= kQuietSeconds) Flush();
}

// Size and place wait separately, so a move alone writes only x and y. Both are cleared here, and
// with nothing waiting no write is made.
void WindowPlacement::Flush() {
  nlohmann::json changed = nlohmann::json::object();
  if (size_) changed.update({{"width", size_->x}, {"height", size_->y}});
  if (position_) changed.update({{"x", position_->x}, {"y", position_->y}});
  size_.reset();
  position_.reset();
  if (!changed.empty()) settings_.Set(kSection, changed);
}

}  // namespace platform
