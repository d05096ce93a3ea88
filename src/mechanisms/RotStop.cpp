/*
 * Runs the swing as one endless routine, started once. Each tick computes the pose afresh from the
 * shared sine instead of adding to the last pose, so no error builds up.
 */
#include "mechanisms/RotStop.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/data/Registry.h"
#include "platform/scene/Euler.h"
#include "mechanisms/Oscillation.h"

namespace game {

namespace {

// Component-wise, along the shorter way round, normalised afterwards: not a spherical blend.
glm::quat NormalisedLerp(const glm::quat& a, glm::quat b, float t) {
  // q and -q are the same rotation; without the flip, a negative dot product would blend the long
  // way round.
  if (glm::dot(a, b) < 0.0f) b = -b;
  return glm::normalize(a * (1.0f - t) + b * t);
}

}  // namespace

void RotStop::OnStart() { StartRoutine(RotateBackAndForth()); }

platform::Routine RotStop::RotateBackAndForth() {
  co_await platform::Wait{waitTime};
  for (;;) {
    const glm::quat a = platform::EulerToQuat(m_from);
    const glm::quat b = platform::EulerToQuat(m_to);
    const float s = OscillationSine(speed, waitTime);
    // The sine's -1..1 becomes 0..1: -1 gives `m_from`, 0 the halfway pose, 1 `m_to`.
    transform().SetLocalRotation(NormalisedLerp(a, b, (s + 1.0f) * 0.5f));
    co_await platform::Wait{kUpdateInterval};
  }
}

PLATFORM_REGISTER_COMPONENT(RotStop) {
  type.Field("speed", &RotStop::speed)
      .Field("waitTime", &RotStop::waitTime)
      .Field("m_from", &RotStop::m_from)
      .Field("m_to", &RotStop::m_to);
}

}  // namespace game
