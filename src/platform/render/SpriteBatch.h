#pragma once
// Coloured, textured triangles gathered on the CPU and drawn in as few calls as the texture
// changes allow: UI, text, trails, lines, particles and blob shadows. In a flat (2D) run such as
// a screen canvas, a stretch of one texture is drawn together with an earlier stretch of the
// same texture when nothing drawn between them overlaps it, so the picture is the same with
// fewer texture switches.
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Gl.h"

namespace platform {

class ShaderProgram;

struct SpriteVertex {
  glm::vec3 position;
  glm::vec2 uv;
  glm::vec4 color;
};

class SpriteBatch {
 public:
  SpriteBatch();
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  // Starts a run of triangles under one transform; flushes what came before. `flat`: the run
  // is drawn without depth, so stretches of one texture may be merged as described above; a
  // flat run begun again under the same program and transform goes on (the next screen canvas),
  // so its stretches merge with those before.
  void Begin(ShaderProgram& program, const glm::mat4& mvp, bool flat = false);
  // `uv`: where the image lies in the texture, offset (x, y) and scale (z, w); what follows is
  // given in the image's own coordinates (an image packed in an atlas page).
  static constexpr glm::vec4 kWholeImage{0.0f, 0.0f, 1.0f, 1.0f};
  // The alpha at and below which the sprite shader discards a pixel: a colour this faint draws
  // nothing, whatever its texture.
  static constexpr float kClearAlpha = 0.002f;
  void SetTexture(GLuint texture, const glm::vec4& uv = kWholeImage);
  void Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c);
  // Corners in order around the quad.
  void Quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, const SpriteVertex& d);
  void Flush();
  // Draw calls issued, and triangles drawn, since the batch was made.
  int drawCalls() const { return drawCalls_; }
  long long triangles() const { return triangles_; }

 private:
  struct Stretch {
    GLuint texture;
    std::size_t first, count;  // vertices in vertices_
    glm::vec2 min, max;        // bounds in the run's plane
  };
  struct Batch {
    GLuint texture;
    glm::vec2 min, max;
    std::size_t stretches;  // first index into order_
  };
  void Extend(const SpriteVertex& v);
  void DrawMerged();
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint texture_ = 0;
  glm::vec4 uv_ = kWholeImage;
  bool mapsUv_ = false;
  ShaderProgram* program_ = nullptr;
  glm::mat4 mvp_{1.0f};
  std::vector<SpriteVertex> vertices_;
  bool flat_ = false;
  int drawCalls_ = 0;
  long long triangles_ = 0;
  std::vector<Stretch> stretches_;
  std::vector<Batch> batches_;
  std::vector<std::vector<std::size_t>> members_;  // stretches of each batch, kept between frames
  std::vector<SpriteVertex> merged_;
};

}  // namespace platform
