#include "platform/render/Frustum.h"

#include <glm/matrix.hpp>

namespace platform {

Frustum::Frustum(const glm::mat4& viewProjection) {
  // Each plane is the last row of the matrix plus or minus one of the others (-w <= x <= w, ...).
  const glm::mat4 m = glm::transpose(viewProjection);
  for (int axis = 0; axis < 3; ++axis) {
    planes_[static_cast<std::size_t>(axis * 2)] = m[3] + m[axis];
    planes_[static_cast<std::size_t>(axis * 2 + 1)] = m[3] - m[axis];
  }
}

bool Frustum::Overlaps(const glm::vec3& lo, const glm::vec3& hi) const {
  for (const glm::vec4& p : planes_) {
    // The corner of the box furthest along the plane's normal.
    const glm::vec3 far(p.x >= 0.0f ? hi.x : lo.x, p.y >= 0.0f ? hi.y : lo.y, p.z >= 0.0f ? hi.z : lo.z);
    if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
  }
  return true;
}

}  // namespace platform
