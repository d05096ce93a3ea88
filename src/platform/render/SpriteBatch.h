#pragma once
// Coloured, textured triangles gathered on the CPU and drawn in as few calls as the texture
// changes allow: UI, text, trails, lines, particles and blob shadows.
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

  // Starts a run of triangles under one transform; flushes what came before.
  void Begin(ShaderProgram& program, const glm::mat4& mvp);
  void SetTexture(GLuint texture);
  void Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c);
  // Corners in order around the quad.
  void Quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c, const SpriteVertex& d);
  void Flush();

 private:
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint texture_ = 0;
  ShaderProgram* program_ = nullptr;
  std::vector<SpriteVertex> vertices_;
};

}  // namespace platform
