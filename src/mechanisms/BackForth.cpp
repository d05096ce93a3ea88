/*
 * Maps a sine to a blend between two local positions that are fixed at start.
 */
#include "mechanisms/BackForth.h"

#include <algorithm>

#include "platform/data/Registry.h"
#include "mechanisms/Oscillation.h"

namespace game {

void BackForth::OnStart() {
  m_from = transform().localPosition();
  // Turns the offset into an end point, so running this twice would add the start position again.
  m_to += m_from;
}

void BackForth::OnFrame() {
  // A sine of -1 gives 0, the start; 0 gives 0.5, halfway; 1 gives the far end.
  const float t = std::clamp((OscillationSine(speed, waitTime) + 1.0f) * 0.5f, 0.0f, 1.0f);
  transform().SetLocalPosition(m_from + (m_to - m_from) * t);
}

PLATFORM_REGISTER_COMPONENT(BackForth) {
  type.Field("speed", &BackForth::speed).Min(0)
      .Field("waitTime", &BackForth::waitTime).Min(0)
      .Field("m_from", &BackForth::m_from)
      .Field("m_to", &BackForth::m_to);
}

}  // namespace game
