#pragma once
// The six planes of what a camera sees, taken from its view-projection matrix (clip space -w..w
// on every axis), for leaving out of a frame whatever lies wholly outside it. The test is
// conservative: a box that only grazes a corner of the view is kept.
#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform {

class Frustum {
 public:
  Frustum() = default;
  explicit Frustum(const glm::mat4& viewProjection);

  // False only when the box lies wholly on the outer side of one of the planes.
  bool Overlaps(const glm::vec3& lo, const glm::vec3& hi) const;

 private:
  // ax + by + cz + d >= 0 inside. A default frustum has planes that hold everything.
  std::array<glm::vec4, 6> planes_{};
};

}  // namespace platform
