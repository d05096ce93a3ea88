#pragma once
// What the two shuttle platforms share: a step toward the way point by direct placement, the
// "close to the end" test that turns them, and the equality of positions.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace game::shuttle {

// Squared distance below which a platform counts as arrived (about 0.632 units).
inline constexpr float kCloseSquared = 0.4f;
// Positions closer than this are the same place.
inline constexpr float kSameDistance = 0.00001f;

// At most `maxStep` from `from` toward `to`, landing exactly on it when nearer than that.
inline glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 offset = to - from;
  const float distance = glm::length(offset);
  if (distance <= maxStep || distance == 0.0f) return to;
  return from + offset / distance * maxStep;
}

inline bool Close(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < kCloseSquared;
}

inline bool Same(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d) < kSameDistance * kSameDistance;
}

}  // namespace game::shuttle
