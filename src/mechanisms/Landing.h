#pragma once
// Contacts are reported where the step left the bodies, the one touching still moving into the
// other; the next step's contact takes that motion away, and with it any push a piece gives in
// its report. A piece that pushes off a contact takes that motion away first, so its push acts
// on a body that has landed.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/Rigidbody.h"

namespace game {

// Removes the part of the body's velocity that heads against `away` (a unit direction).
inline void StopAgainst(platform::Rigidbody& body, const glm::vec3& away) {
  const float into = glm::dot(body.velocity, away);
  if (into < 0.0f) body.velocity -= away * into;
}

}  // namespace game
