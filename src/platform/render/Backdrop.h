#pragma once
// What lies behind the scene in the world's look (Environment): the sky in bands from its
// horizon to its top, two rows of distant hills whose outline the zone chooses, and heaped
// clouds drifting past. Built every frame around the camera into the sprite batch's reused
// buffers, and laid out so that climbing reads as climbing: the hills sink slowly as the camera
// rises, the clouds faster, and they all slide a little as it moves sideways.
//
// Everything is flat-shaded solid shapes in vertex colours, drawn after the opaque scene so
// that only the pixels it left free are filled, each once: hills and clouds write depth, the
// sky's bands fill what is still at the far plane above the horizon, and below it the screen
// keeps the sky's own colour it was cleared to. Below quality 1 the renderer draws none of it:
// the sky is then its one flat colour.
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Gl.h"
#include "platform/render/ShaderProgram.h"

namespace platform {

class Camera;
class Environment;
class SpriteBatch;

class Backdrop {
 public:
  explicit Backdrop(const std::string& versionLine);

  void Draw(const Environment& env, const Camera& camera, double time, SpriteBatch& batch);
  // The colour the screen is cleared to under this look.
  static glm::vec4 ClearColor(const Environment& env);

  // The sky's colour at an elevation (radians above the horizon; below it, negative).
  static glm::vec4 SkyColor(const Environment& env, float elevation);
  // The height of a row of hills above its base at `a` along the row (world units); `layer`
  // 0 is the far row, 1 the near one.
  static float HillHeight(const Environment& env, int layer, float a);

 private:
  struct Frame {
    glm::vec3 eye, forward, right;
    float lateral;     // the eye along `right`
    float tanHalfV;    // tangent of half the vertical view
    float aspect;
    glm::mat4 viewProj;
  };
  static Frame FrameOf(const Camera& camera);
  void Sky(const Environment& env, const Frame& f, SpriteBatch& batch) const;
  void Hills(const Environment& env, const Frame& f, int layer, SpriteBatch& batch) const;
  void Clouds(const Environment& env, const Frame& f, double time, SpriteBatch& batch) const;
  // The outline of a cloud one unit wide, round its middle.
  static const std::vector<glm::vec2>& CloudOutline();
  static constexpr int kCloudPoints = 40;

  ShaderProgram color_;
};

}  // namespace platform
