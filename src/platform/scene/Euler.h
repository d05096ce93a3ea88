#pragma once
// Euler angles in degrees, applied Z first, then X, then Y (the convention of our data files).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace platform {

glm::quat EulerToQuat(const glm::vec3& degrees);
// The same rotation built from the three turns' half angles, so that its sign follows the angles:
// (0, 100, 0) and (0, -100, 0) come out in one hemisphere and a straight blend of the two passes
// through 0°. The matrix route of EulerToQuat hands back either sign.
glm::quat EulerToQuatByTurns(const glm::vec3& degrees);
// Angles in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace platform
