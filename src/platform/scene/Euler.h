#pragma once
// Euler angles in degrees, applied Z first, then X, then Y (the convention of our data files).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

glm::quat EulerToQuat(const glm::vec3& degrees);
// Angles in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace platform
