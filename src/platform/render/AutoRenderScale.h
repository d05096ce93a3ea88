#pragma once
// Picks the share of the window's width and height the 3D scene is drawn at, so that frames keep
// up with the rate the window can show. It is fed the time each frame took (the loop's own waits
// for the frame cap left out) and works on windows of frames:
// - a window whose frames take longer than the period (by a hair, see kDownBar) steps down at
//   once, as far as the fill the frame would have to lose says (a frame's cost is taken to grow
//   with its pixels), to a little under the period;
// - it steps up by one only after three windows in a row that show the next scale up would still
//   take under 80 % of the period, a higher bar than the one down;
// - after each change it waits out a window of frames before it measures again, so that a change
//   is judged by the frames drawn after it.
// The slowest eighth of a window is left out of its figure: one long frame (a scene loading, a
// texture going up) is not a slow scene.
//
// Frames do not cost only their pixels: a scene's vertices and the interface cost the same at any
// scale, and stretching the scene over the window costs a little more below the full one, so the
// pixels say too little room to go up. On a display that paces the swaps, frames take the period
// however little they cost, and nothing shows room at all. So after a long run of windows that
// hold the rate at a lowered scale, one step up is tried anyway; a try that falls short within its
// first windows is stepped back down, and every try waits twice as long as the one before that
// fell short (up to minutes), so a scene on the edge between two scales sees ever rarer tries.
#include <array>

namespace platform {

class AutoRenderScale {
 public:
  // Scales run in eighths, from half the window's width and height to all of it.
  static constexpr int kEighths = 8;
  static constexpr int kLowestEighths = 4;
  static constexpr int kWindowFrames = 30;
  static constexpr int kHoldFrames = 30;
  static constexpr int kUpWindows = 3;
  // Windows that hold the rate before a try upwards (10 s at 60 a second); a try that falls
  // short doubles it, up to kMaxProbeWindows (about 4 minutes).
  static constexpr int kProbeWindows = 20;
  static constexpr int kMaxProbeWindows = 480;
  // Windows after a try in which a slow one takes it back (5 s at 60 a second).
  static constexpr int kTrialWindows = 10;
  // On a display that paces the swaps, a window's frames add up to its periods, and the figure
  // (its fastest seven eighths) is no more than the period but for the wake-up jitter of the
  // swaps: a hundredth over is a scene that does not keep up, which settling there would leave a
  // frame or two a second short.
  static constexpr double kDownBar = 1.01;
  static constexpr double kUpBar = 0.8;
  // Where a step down aims: a little under the period, so that the next window holds it.
  static constexpr double kAim = 0.9;
  static constexpr double kDefaultRate = 60.0;

  explicit AutoRenderScale(double framesPerSecond = kDefaultRate);

  // The rate to hold; one that is not a positive number holds the default.
  void SetFrameRate(double framesPerSecond);
  double period() const { return period_; }

  // Takes the time of the frame just drawn and gives the scale for the next one.
  float Frame(double seconds);
  float scale() const { return static_cast<float>(eighths_) / kEighths; }
  // Back to the full scale, measuring afresh.
  void Reset();

 private:
  // The window's frame time without its slowest eighth, and whether its frames look paced.
  double Figure(bool& paced);
  void Judge();
  void Change(int eighths);

  double period_ = 1.0 / kDefaultRate;
  int eighths_ = kEighths;
  std::array<double, kWindowFrames> window_{};
  int filled_ = 0;
  int hold_ = 0;
  int upWindows_ = 0;
  int onTimeWindows_ = 0;
  int probeWindows_ = kProbeWindows;
  // The scale a try upwards went to, and the windows of its trial still to come; 0 for none.
  int probing_ = 0;
  int trialLeft_ = 0;
};

}  // namespace platform
