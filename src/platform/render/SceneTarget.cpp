/*
 * Keeps a framebuffer with a colour and a depth-stencil renderbuffer, and copies its colour to the
 * window. Bind comes first, then the scene's drawing, then ShowIn. A framebuffer_ of zero means
 * nothing is held, which both Bind and Release test.
 */
#include "platform/render/SceneTarget.h"

#include "platform/core/Log.h"

namespace platform {

SceneTarget::~SceneTarget() { Release(); }

bool SceneTarget::Bind(glm::ivec2 size) {
  if (framebuffer_ != 0 && size == size_) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
  }
  Release();
  if (unavailable_) return false;
  gl::GenFramebuffers(1, &framebuffer_);
  gl::GenRenderbuffers(1, &colour_);
  gl::GenRenderbuffers(1, &depthStencil_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, colour_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  gl::BindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
  gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
  if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("The scene cannot be drawn at " + std::to_string(size.x) + "x" + std::to_string(size.y) +
               " offscreen; it is drawn at the window's size");
    // Release binds framebuffer 0 before it deletes the incomplete objects, so the caller can go
    // on drawing to the window.
    Release();
    unavailable_ = true;
    return false;
  }
  size_ = size;
  return true;
}

void SceneTarget::ShowIn(glm::ivec2 window) const {
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Only colour is copied: GL allows linear filtering for colour blits, but not for depth or
  // stencil.
  gl::BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::Release() {
  // A repeated call finds zero and does nothing, so the destructor may follow an explicit Release.
  if (framebuffer_ == 0 || !gl::Loaded()) return;
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::DeleteFramebuffers(1, &framebuffer_);
  gl::DeleteRenderbuffers(1, &colour_);
  gl::DeleteRenderbuffers(1, &depthStencil_);
  framebuffer_ = colour_ = depthStencil_ = 0;
  size_ = {0, 0};
}

}  // namespace platform
