#pragma once
// A linked GL program built from sources that start without a version line; the context's own
// line ("#version 300 es" or "#version 330 core") is put in front.
#include <string>
#include <unordered_map>

#include "platform/render/Gl.h"

namespace platform {

class ShaderProgram {
 public:
  // Throws std::runtime_error with the compiler's log.
  ShaderProgram(const std::string& versionLine, const std::string& vertex, const std::string& fragment);
  // The same with `defines` ("#define FOG 1\n" lines) after the version line of both stages.
  ShaderProgram(const std::string& versionLine, const std::string& defines, const std::string& vertex,
                const std::string& fragment);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void Use() const { gl::UseProgram(id_); }
  GLint Uniform(const char* name);

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

// The renderer's shader sources, without version lines.
struct ShaderSources {
  static const char* MeshVertex();
  static const char* MeshFragment();
  // Drawn with MeshVertex.
  static const char* WaterFragment();
  static const char* SpriteVertex();
  static const char* SpriteFragment();
  static const char* ColorFragment();
};

}  // namespace platform
