#pragma once
// The cycle that the back-and-forth pieces follow: a sine of the real time since start-up, so
// that every piece with the same settings is in step with every other, whenever each one began.
// A period is 2 / `speed` seconds; `waitTime` shifts the phase.
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"

namespace game {

inline float OscillationSine(float speed, float waitTime) {
  const float t = platform::Time::realtimeSinceStartup();
  return std::sin(speed * ((t + waitTime) * glm::pi<float>()));
}

}  // namespace game
