#include "platform/render/SpriteBatch.h"

#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/ShaderProgram.h"

namespace platform {

SpriteBatch::SpriteBatch() {
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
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

void SpriteBatch::Begin(ShaderProgram& program, const glm::mat4& mvp) {
  Flush();
  program_ = &program;
  program.Use();
  gl::UniformMatrix4fv(program.Uniform("uMVP"), 1, GL_FALSE, glm::value_ptr(mvp));
  gl::Uniform1i(program.Uniform("uTex"), 0);
}

void SpriteBatch::SetTexture(GLuint texture) {
  if (texture == texture_) return;
  Flush();
  texture_ = texture;
}

void SpriteBatch::Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c) {
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
}

void SpriteBatch::Quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, const SpriteVertex& d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void SpriteBatch::Flush() {
  if (vertices_.empty() || !program_) {
    vertices_.clear();
    return;
  }
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, texture_);
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(SpriteVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
  gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  gl::BindVertexArray(0);
  vertices_.clear();
}

}  // namespace platform
