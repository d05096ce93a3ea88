#include "platform/render/AutoRenderScale.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace platform {

namespace {

// Frames of a window held at the period lie this close to it, and none much faster.
constexpr double kPacedSpread = 0.05;
constexpr double kPacedFastest = 0.9;

}  // namespace

AutoRenderScale::AutoRenderScale(double framesPerSecond) { SetFrameRate(framesPerSecond); }

void AutoRenderScale::SetFrameRate(double framesPerSecond) {
  const bool usable = std::isfinite(framesPerSecond) && framesPerSecond > 0.0;
  period_ = 1.0 / (usable ? framesPerSecond : kDefaultRate);
}

void AutoRenderScale::Reset() {
  eighths_ = kEighths;
  filled_ = 0;
  hold_ = 0;
  upWindows_ = 0;
  onTimeWindows_ = 0;
  probeWindows_ = kProbeWindows;
  probing_ = 0;
  trialLeft_ = 0;
}

float AutoRenderScale::Frame(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) return scale();
  if (hold_ > 0) {
    --hold_;
    return scale();
  }
  window_[static_cast<std::size_t>(filled_++)] = seconds;
  if (filled_ == kWindowFrames) {
    Judge();
    filled_ = 0;
  }
  return scale();
}

double AutoRenderScale::Figure(bool& paced) {
  std::sort(window_.begin(), window_.end());
  constexpr int kKept = kWindowFrames - kWindowFrames / 8;
  const double mean = std::accumulate(window_.begin(), window_.begin() + kKept, 0.0) / kKept;
  paced = std::abs(mean - period_) <= period_ * kPacedSpread && window_.front() >= period_ * kPacedFastest;
  return mean;
}

void AutoRenderScale::Judge() {
  bool paced = false;
  const double figure = Figure(paced);
  // The try upwards still on trial, if any: its first kTrialWindows windows at the new scale.
  const int tried = trialLeft_ > 0 ? probing_ : 0;
  if (trialLeft_ > 0) --trialLeft_;
  if (figure > period_ * kDownBar) {
    // A try upwards that falls short goes back where it came from, where the frames held: its
    // window says nothing of how far down the scale would have to go (paced frames take whole
    // periods).
    if (tried == eighths_) {
      probeWindows_ = std::min(probeWindows_ * 2, kMaxProbeWindows);
      Change(eighths_ - 1);
      return;
    }
    if (eighths_ == kLowestEighths) return;
    // The pixels the frame can afford at this cost, as a share of the width and height.
    const double fits = eighths_ * std::sqrt(period_ * kAim / figure);
    Change(std::clamp(static_cast<int>(std::floor(fits)), kLowestEighths, eighths_ - 1));
    return;
  }
  if (eighths_ == kEighths) return;
  const double next = static_cast<double>(eighths_ + 1) / eighths_;
  upWindows_ = figure * next * next < period_ * kUpBar ? upWindows_ + 1 : 0;
  onTimeWindows_ = paced || figure <= period_ ? onTimeWindows_ + 1 : 0;
  if (upWindows_ >= kUpWindows) {
    Change(eighths_ + 1);
  } else if (onTimeWindows_ >= probeWindows_) {
    Change(eighths_ + 1);
    probing_ = eighths_;
    trialLeft_ = kTrialWindows;
  }
}

void AutoRenderScale::Change(int eighths) {
  eighths_ = eighths;
  probing_ = 0;
  trialLeft_ = 0;
  hold_ = kHoldFrames;
  upWindows_ = 0;
  onTimeWindows_ = 0;
}

}  // namespace platform
