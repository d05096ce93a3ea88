#pragma once
// The diagnostics read-out: the frame time smoothed over recent frames, in milliseconds, and
// the frame rate that follows from it.
#include <string>

namespace platform {

class FrameStats {
 public:
  // `smoothing` is the weight of each new frame (0..1).
  explicit FrameStats(double smoothing = 0.1) : smoothing_(smoothing) {}
  void AddFrame(double seconds);
  double milliseconds() const { return smoothed_ * 1000.0; }
  double framesPerSecond() const { return smoothed_ > 0.0 ? 1.0 / smoothed_ : 0.0; }
  // "16.7 ms  60 fps"
  std::string Text() const;

 private:
  double smoothing_;
  double smoothed_ = 0.0;
  bool first_ = true;
};

}  // namespace platform
