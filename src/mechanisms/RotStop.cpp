#include "mechanisms/RotStop.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/data/Registry.h"
#include "platform/scene/Euler.h"
#include "mechanisms/Oscillation.h"

namespace game {

namespace {

// Component-wise and normalised afterwards: not a spherical blend. Neither end is flipped into
// the other's hemisphere (both are built from their angles' halves), so a gate set to swing from
// 100° to -100° swings through 0°, the way its author laid it out, not the short way round.
glm::quat NormalisedLerp(const glm::quat& a, const glm::quat& b, float t) {
  return glm::normalize(a * (1.0f - t) + b * t);
}

}  // namespace

void RotStop::OnStart() { StartRoutine(RotateBackAndForth()); }

platform::Routine RotStop::RotateBackAndForth() {
  co_await platform::Wait{waitTime};
  for (;;) {
    const glm::quat a = platform::EulerToQuatByTurns(m_from);
    const glm::quat b = platform::EulerToQuatByTurns(m_to);
    const float s = OscillationSine(speed, waitTime);
    transform().SetLocalRotation(NormalisedLerp(a, b, (s + 1.0f) * 0.5f));
    co_await platform::Wait{kUpdateInterval};
  }
}

PLATFORM_REGISTER_COMPONENT(RotStop) {
  type.Field("speed", &RotStop::speed).Min(0)
      .Field("waitTime", &RotStop::waitTime).Min(0)
      .Field("m_from", &RotStop::m_from)
      .Field("m_to", &RotStop::m_to);
}

}  // namespace game
