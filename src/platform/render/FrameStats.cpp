/*
 * Keeps an exponential moving average of the frame time and formats it for display.
 */
#include "platform/render/FrameStats.h"

#include <cmath>
#include <cstdio>

namespace platform {

void FrameStats::AddFrame(double seconds) {
  // Negating >= rejects NaN as well as negative times; a single NaN would otherwise stay in the
  // average for good.
  if (!(seconds >= 0.0) || !std::isfinite(seconds)) return;
  if (first_) {
    smoothed_ = seconds;
    first_ = false;
    return;
  }
  smoothed_ += (seconds - smoothed_) * smoothing_;
}

std::string FrameStats::Text() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms  %.0f fps", milliseconds(), framesPerSecond());
  return buf;
}

}  // namespace platform
