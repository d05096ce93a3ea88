/*
 * Gathers triangles on the CPU and hands them to GL in as few draw calls as texture order allows.
 * Begin sets the program and transform, SetTexture chooses what the next triangles sample, and
 * Triangle and Quad feed Extend, which stores the vertices. Outside a flat run a texture change
 * sends the pending vertices out at once. In a flat run Extend also records stretches, which
 * DrawMerged regroups when Flush is called. The last run reaches GL only through a closing Flush.
 */
#include "platform/render/SpriteBatch.h"

#include <cstddef>

#include <glm/common.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/ShaderProgram.h"

namespace platform {

SpriteBatch::SpriteBatch() {
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
  // The vertex array records the buffer bound at each VertexAttribPointer call, so both are bound
  // before the attributes are described.
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  gl::BindVertexArray(0);
}

SpriteBatch::~SpriteBatch() {
  gl::DeleteBuffers(1, &vbo_);
  gl::DeleteVertexArrays(1, &vao_);
}

void SpriteBatch::Begin(ShaderProgram& program, const glm::mat4& mvp, bool flat) {
  // Reset ahead of the early return, so a continued run also starts with whole-image coordinates.
  uv_ = kWholeImage;
  mapsUv_ = false;
  if (flat && flat_ && program_ == &program && mvp == mvp_ && !vertices_.empty()) return;
  // Flush binds no program and reads flat_, so pending vertices must go out before either changes.
  Flush();
  program_ = &program;
  mvp_ = mvp;
  flat_ = flat;
  program.Use();
  gl::UniformMatrix4fv(program.Uniform("uMVP"), 1, GL_FALSE, glm::value_ptr(mvp));
  gl::Uniform1i(program.Uniform("uTex"), 0);
}

void SpriteBatch::SetTexture(GLuint texture, const glm::vec4& uv) {
  uv_ = uv;
  // The rectangle is baked into each vertex, so moving to another image in the same texture needs
  // no flush.
  mapsUv_ = uv != kWholeImage;
  if (texture == texture_) return;
  // Flush binds texture_, so it must run before the new name is stored. Flat runs keep the texture
  // in each stretch and can wait.
  if (!flat_) Flush();
  texture_ = texture;
}

void SpriteBatch::Extend(const SpriteVertex& v) {
  vertices_.push_back(v);
  // With offset 0.25 and scale 0.5, an image coordinate of 1 becomes 0.25 + 1 * 0.5 = 0.75.
  if (mapsUv_) vertices_.back().uv = glm::vec2(uv_) + v.uv * glm::vec2(uv_.z, uv_.w);
  if (!flat_) return;
  const glm::vec2 p(v.position);
  // The texture can change only between whole triangles, so a stretch holds a multiple of three
  // vertices.
  if (stretches_.empty() || stretches_.back().texture != texture_) {
    stretches_.push_back({texture_, vertices_.size() - 1, 0, p, p});
  }
  Stretch& s = stretches_.back();
  ++s.count;
  s.min = glm::min(s.min, p);
  s.max = glm::max(s.max, p);
}

void SpriteBatch::Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c) {
  Extend(a);
  Extend(b);
  Extend(c);
}

void SpriteBatch::Quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, const SpriteVertex& d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

namespace {

bool Overlap(glm::vec2 amin, glm::vec2 amax, glm::vec2 bmin, glm::vec2 bmax) {
  // Strict comparisons: boxes that only share an edge, such as 0..10 and 10..20, do not overlap.
  return amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y;
}

}  // namespace

// Each stretch joins the latest earlier batch of its texture that no batch after it overlaps;
// otherwise it starts a batch of its own. Batches then draw in order, one call each.
void SpriteBatch::DrawMerged() {
  batches_.clear();
  for (std::size_t i = 0; i < stretches_.size(); ++i) {
    const Stretch& s = stretches_[i];
    std::size_t into = batches_.size();
    // Searches from the newest batch back. For textures A, B, A the last stretch joins the first
    // batch if it clears B's box, giving two calls; if it overlaps B it must stay above it and
    // gets a third.
    for (std::size_t b = batches_.size(); b-- > 0;) {
      // Checked before the overlap: joining appends after the batch's own members, so overlapping
      // them keeps the order.
      if (batches_[b].texture == s.texture) {
        into = b;
        break;
      }
      if (Overlap(batches_[b].min, batches_[b].max, s.min, s.max)) break;
    }
    if (into == batches_.size()) {
      // members_ may be longer than batches_ and hold indices from an earlier call, so a reused
      // list is cleared and later loops count by batches_.
      if (members_.size() <= into) members_.emplace_back();
      members_[into].clear();
      batches_.push_back({s.texture, s.min, s.max, into});
    }
    Batch& b = batches_[into];
    // The box covers all members and the gaps between them, so it can refuse a harmless merge but
    // never hide an overlap.
    b.min = glm::min(b.min, s.min);
    b.max = glm::max(b.max, s.max);
    members_[into].push_back(i);
  }
  merged_.clear();
  for (std::size_t b = 0; b < batches_.size(); ++b) {
    for (std::size_t i : members_[b]) {
      const Stretch& s = stretches_[i];
      merged_.insert(merged_.end(), vertices_.begin() + static_cast<std::ptrdiff_t>(s.first),
                     vertices_.begin() + static_cast<std::ptrdiff_t>(s.first + s.count));
    }
  }
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(merged_.size() * sizeof(SpriteVertex)), merged_.data(),
                 GL_STREAM_DRAW);
  // Batches lie back to back in merged_, in drawing order, so each one starts where the previous
  // count ended.
  GLint first = 0;
  for (std::size_t b = 0; b < batches_.size(); ++b) {
    GLsizei count = 0;
    for (std::size_t i : members_[b]) count += static_cast<GLsizei>(stretches_[i].count);
    gl::BindTexture(GL_TEXTURE_2D, batches_[b].texture);
    gl::DrawArrays(GL_TRIANGLES, first, count);
    ++drawCalls_;
    triangles_ += count / 3;
    first += count;
  }
  gl::BindVertexArray(0);
}

void SpriteBatch::Flush() {
  // Triangles added before the first Begin have no program to draw with and are dropped.
  if (vertices_.empty() || !program_) {
    vertices_.clear();
    stretches_.clear();
    return;
  }
  if (flat_) {
    DrawMerged();
  } else {
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)), vertices_.data(),
                   GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    gl::BindVertexArray(0);
    ++drawCalls_;
    triangles_ += static_cast<long long>(vertices_.size() / 3);
  }
  // Stretches index into vertices_, so the two are emptied together.
  vertices_.clear();
  stretches_.clear();
}

}  // namespace platform
