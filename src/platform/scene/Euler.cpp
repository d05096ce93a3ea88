#include "platform/scene/Euler.h"

#include <cmath>
#include <glm/gtc/matrix_access.hpp>

namespace platform {
namespace {

float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // fmod can leave 360 - epsilon rounding to 360.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  // For R = Ry * Rx * Rz: m(1,2) = -sin x, m(0,2)/m(2,2) give y, m(1,0)/m(1,1) give z.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sx = -at(1, 2);
  float x, y, z;
  if (std::abs(sx) > 0.99999f) {
    x = std::copysign(glm::half_pi<float>(), sx);
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0.0f;
  } else {
    x = std::asin(sx);
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace platform
