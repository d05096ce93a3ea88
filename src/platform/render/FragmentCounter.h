#pragma once
// Counts the fill work the GL does between Begin and End, which is what a software rasteriser
// (and a phone's GPU) spends its time on: `shaded`, the fragments the rasteriser set out to shade
// (Mesa's llvmpipe counts every covered pixel here, those its depth test then throws away too),
// and `written`, those that passed the depth and stencil tests and reached the screen (each pixel
// of the screen once is one screenful). It needs the context's pipeline statistics and sample
// counts (desktop GL with ARB_pipeline_statistics_query, as Mesa offers; OpenGL ES has neither),
// so a counting window asks for desktop GL (WindowSettings::desktopGl). Elsewhere `available()`
// is false and the counts stay 0. Made and used with its context current.
#include <array>
#include <cstdint>

#include "platform/render/Gl.h"

namespace platform {

struct FragmentCount {
  std::uint64_t shaded = 0;
  std::uint64_t written = 0;
};

class FragmentCounter {
 public:
  FragmentCounter();
  ~FragmentCounter();
  FragmentCounter(const FragmentCounter&) = delete;
  FragmentCounter& operator=(const FragmentCounter&) = delete;

  bool available() const { return queries_[0] != 0; }
  void Begin();
  // Waits for the GL to finish what was drawn since Begin and returns its counts.
  FragmentCount End();

 private:
  std::array<GLuint, 2> queries_{};
  bool counting_ = false;
};

}  // namespace platform
