#pragma once
// The offscreen picture the 3D scene is drawn into when it is drawn at less than the window's
// size: colour with depth and stencil (outlines need the stencil), made again when its size
// changes, and stretched over the whole window with linear filtering before the interface is
// drawn on top at full size.
#include <glm/vec2.hpp>

#include "platform/render/Gl.h"

namespace platform {

class SceneTarget {
 public:
  SceneTarget() = default;
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Makes the picture `size` pixels large (if it is not already) and draws into it from now on.
  // False, with the window's own framebuffer bound, when GL cannot make it; it is not tried again
  // (the scene is drawn at the window's size from then on).
  bool Bind(glm::ivec2 size);
  // Stretches the picture over the window's framebuffer of `window` pixels, which is bound after.
  void ShowIn(glm::ivec2 window) const;
  void Release();
  glm::ivec2 size() const { return size_; }

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depthStencil_ = 0;
  glm::ivec2 size_{0, 0};
  bool unavailable_ = false;
};

}  // namespace platform
