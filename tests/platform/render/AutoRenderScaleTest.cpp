// The Auto render scale fed sequences of frame times, as the window loop feeds it: where it steps
// down and by how much, what it takes to step back up, the hold after a change, one-off slow
// frames, tries upwards where the frames hold the rate (a display that paces the swaps among them),
// and a scene whose cost follows its pixels never going back and forth between two scales.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/render/AutoRenderScale.h"

namespace {

using platform::AutoRenderScale;

constexpr double kMs = 1e-3;
constexpr double kPeriod = 1.0 / 60.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// `count` frames of `seconds` each.
struct Frames {
  int count;
  double seconds;
};

// Feeds the runs in order; the scale after the last frame, and how often it changed on the way.
struct Outcome {
  float scale;
  int changes;
};

// `pairs` frames of `a` seconds each followed by one of `b`.
std::vector<Frames> Alternating(int pairs, double a, double b) {
  std::vector<Frames> runs;
  for (int i = 0; i < pairs; ++i) runs.insert(runs.end(), {{1, a}, {1, b}});
  return runs;
}

Outcome Feed(AutoRenderScale& a, const std::vector<Frames>& runs) {
  Outcome out{a.scale(), 0};
  for (const Frames& r : runs) {
    for (int i = 0; i < r.count; ++i) {
      const float next = a.Frame(r.seconds);
      out.changes += next != out.scale;
      out.scale = next;
    }
  }
  return out;
}

// At 60 fps: a window is 30 frames, it steps down over 16.83 ms (the fastest 27 of the 30 count),
// and after the 30 frames of hold after a change it steps up only after three windows in a row
// that would take under 13.33 ms at the next scale up.
TEST(AutoRenderScaleTest, FrameTimeSequencesGiveTheseScales) {
  const struct Row {
    const char* what;
    std::vector<Frames> runs;
    float scale;
    int changes;
  } rows[] = {
      {"fast frames keep the full scale", {{600, 5 * kMs}}, 1.0f, 0},
      {"frames just under the bar down keep it", {{600, 16.8 * kMs}}, 1.0f, 0},
      {"a window just over it steps to what it affords", {{30, 16.9 * kMs}}, 0.875f, 1},
      {"a window one frame short does not", {{29, 16.9 * kMs}}, 1.0f, 0},
      // A display that paces the swaps: frames of the period give or take the wake-up's jitter.
      {"paced frames that wake early and late keep it", Alternating(300, 16.2 * kMs, 17.1 * kMs), 1.0f, 0},
      {"frames a frame or two a second short do not", {{30, 17.0 * kMs}}, 0.875f, 1},
      {"twice the period: five eighths", {{30, 33.4 * kMs}}, 0.625f, 1},
      {"far too slow stops at half", {{30, 100 * kMs}, {600, 100 * kMs}}, 0.5f, 1},
      {"the slowest eighth of a window is left out", {{27, 16 * kMs}, {3, 100 * kMs}}, 1.0f, 0},
      {"one slow frame more is a slow window", {{26, 16 * kMs}, {4, 100 * kMs}}, 0.875f, 1},
      {"no time, or a negative one, is not a frame", {{29, 16.9 * kMs}, {5, kNaN}, {5, -1.0}, {1, 16.9 * kMs}}, 0.875f, 1},
      // From 5 eighths, the next scale up has 1.44 times the pixels: under 9.26 ms is room.
      {"three windows with room step up", {{30, 33.4 * kMs}, {30, 9.2 * kMs}, {90, 9.2 * kMs}}, 0.75f, 2},
      {"two windows and a frame do not", {{30, 33.4 * kMs}, {30, 9.2 * kMs}, {89, 9.2 * kMs}}, 0.625f, 1},
      {"the frames of the hold are not judged", {{30, 33.4 * kMs}, {30, 100 * kMs}, {90, 9.2 * kMs}}, 0.75f, 2},
      {"just over the bar up stays", {{30, 33.4 * kMs}, {30, 9.3 * kMs}, {570, 9.3 * kMs}}, 0.625f, 1},
      // Frames that hold the rate for 20 windows: one step up is tried, and kept while it holds.
      {"twenty windows on time try a step up", {{30, 33.4 * kMs}, {30, 9.3 * kMs}, {600, 9.3 * kMs}}, 0.75f, 2},
      {"nineteen and a frame do not", {{30, 33.4 * kMs}, {30, 16 * kMs}, {599, 16 * kMs}}, 0.625f, 1},
      {"a window over the period starts them again",
       {{30, 33.4 * kMs}, {30, 16 * kMs}, {300, 16 * kMs}, {3, 10 * kMs}, {27, 17.6 * kMs}, {570, 16 * kMs}},
       0.625f,
       1},
      {"a window without room starts the count again",
       {{30, 33.4 * kMs}, {30, 9.2 * kMs}, {60, 9.2 * kMs}, {30, 12 * kMs}, {60, 9.2 * kMs}},
       0.625f,
       1},
      {"a step up that is still slow steps down again",
       {{30, 33.4 * kMs}, {30, 9.2 * kMs}, {90, 9.2 * kMs}, {30, 1 * kMs}, {30, 20 * kMs}},
       0.625f,
       3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AutoRenderScale a;
    const Outcome out = Feed(a, row.runs);
    EXPECT_FLOAT_EQ(out.scale, row.scale);
    EXPECT_EQ(out.changes, row.changes);
  }
}

// The rate to hold is the window's: a slower display leaves more time a frame, a faster one less;
// a rate that is no rate holds 60.
TEST(AutoRenderScaleTest, TheRateHeldIsTheOneGiven) {
  const struct Row {
    double rate;
    double period;
    double frame;
    float scale;
  } rows[] = {
      {30.0, 1.0 / 30.0, 25 * kMs, 1.0f},  {60.0, 1.0 / 60.0, 25 * kMs, 0.75f}, {144.0, 1.0 / 144.0, 8 * kMs, 0.875f},
      {0.0, 1.0 / 60.0, 16.9 * kMs, 0.875f}, {-5.0, 1.0 / 60.0, 16.8 * kMs, 1.0f}, {kNaN, 1.0 / 60.0, 16.9 * kMs, 0.875f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rate);
    AutoRenderScale a(row.rate);
    EXPECT_DOUBLE_EQ(a.period(), row.period);
    EXPECT_FLOAT_EQ(Feed(a, {{30, row.frame}}).scale, row.scale);
  }
  AutoRenderScale a;
  a.SetFrameRate(30.0);
  EXPECT_FLOAT_EQ(Feed(a, {{300, 30 * kMs}}).scale, 1.0f);
  a.SetFrameRate(60.0);
  EXPECT_FLOAT_EQ(Feed(a, {{30, 30 * kMs}}).scale, 0.625f);
  a.Reset();
  EXPECT_FLOAT_EQ(a.scale(), 1.0f);
  EXPECT_FLOAT_EQ(Feed(a, {{29, 30 * kMs}}).scale, 1.0f);
}

// Where the swaps wait for the display, every frame takes the period however cheap it is, so no
// window shows room: after 20 windows held at the period one step up is tried; a try that misses
// the period goes back, and the next try waits twice as long.
TEST(AutoRenderScaleTest, OnAPacedDisplayAStepUpIsTriedAndTakenBackWhenItFails) {
  AutoRenderScale a;
  ASSERT_FLOAT_EQ(Feed(a, {{30, 25 * kMs}}).scale, 0.75f);
  EXPECT_FLOAT_EQ(Feed(a, {{30, kPeriod}, {599, kPeriod}}).scale, 0.75f);
  EXPECT_FLOAT_EQ(Feed(a, {{1, kPeriod}}).scale, 0.875f);
  // The try misses every other swap: back at once.
  EXPECT_FLOAT_EQ(Feed(a, {{30, kPeriod}, {30, 2 * kPeriod}}).scale, 0.75f);
  EXPECT_FLOAT_EQ(Feed(a, {{30, kPeriod}, {1199, kPeriod}}).scale, 0.75f);
  EXPECT_FLOAT_EQ(Feed(a, {{1, kPeriod}}).scale, 0.875f);
  // This try holds the period: it stays, and the full scale is tried after the wait the last
  // try that fell short left, 40 windows.
  EXPECT_FLOAT_EQ(Feed(a, {{30, kPeriod}, {1199, kPeriod}}).scale, 0.875f);
  EXPECT_FLOAT_EQ(Feed(a, {{1, kPeriod}}).scale, 1.0f);
}

// A scene whose frame time follows the pixels drawn, with a little noise, for five minutes: Auto
// steps down once to a scale that holds the rate and stays there. Where that scale leaves room,
// one step up is tried after 20 windows; a try that misses goes back within a few windows, and
// each next try waits twice as long (1290, 2490, 4890 frames), so it never goes back and forth.
TEST(AutoRenderScaleTest, AScaleThatHoldsTheRateIsKeptAndTriesUpwardsComeEverRarer) {
  struct Change {
    int frame;
    float scale;
    bool operator==(const Change&) const = default;
  };
  const struct Row {
    double fullScaleMs;
    std::vector<Change> changes;
  } rows[] = {
      {12.0, {}},
      {19.0,
       {{29, 0.875f}, {659, 1.0f}, {719, 0.875f}, {1949, 1.0f}, {2009, 0.875f}, {4439, 1.0f}, {4499, 0.875f},
        {9329, 1.0f}, {9389, 0.875f}}},
      {24.0,
       {{29, 0.75f}, {659, 0.875f}, {719, 0.75f}, {1949, 0.875f}, {2009, 0.75f}, {4439, 0.875f}, {4499, 0.75f},
        {9329, 0.875f}, {9389, 0.75f}}},
      // Six eighths would take 16.9 ms, a frame or two a second short: five are kept, and the
      // tries of six fall short.
      {30.0,
       {{29, 0.625f}, {659, 0.75f}, {749, 0.625f}, {1979, 0.75f}, {2129, 0.625f}, {4559, 0.75f}, {4649, 0.625f},
        {9479, 0.75f}, {9569, 0.625f}}},
      {70.0, {{29, 0.5f}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fullScaleMs);
    AutoRenderScale a;
    float scale = a.scale();
    std::vector<Change> changes;
    for (int frame = 0; frame < 18000; ++frame) {
      const double noise = frame % 7 == 0 ? 1.15 : (frame % 2 == 0 ? 0.95 : 1.03);
      const float next = a.Frame(row.fullScaleMs * kMs * scale * scale * noise);
      if (next != scale) changes.push_back({frame, next});
      scale = next;
    }
    ASSERT_EQ(changes.size(), row.changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
      EXPECT_EQ(changes[i].frame, row.changes[i].frame) << i;
      EXPECT_FLOAT_EQ(changes[i].scale, row.changes[i].scale) << i;
    }
  }
}

}  // namespace
