#pragma once
// An axis-aligned box in world space. A new one is empty (it holds no point) until something is
// put in it, so the bounds of a list are built by encapsulating each item in turn.
#include <limits>

#include <glm/common.hpp>
#include <glm/vec3.hpp>

namespace platform {

struct Bounds {
  glm::vec3 min{std::numeric_limits<float>::infinity()};
  glm::vec3 max{-std::numeric_limits<float>::infinity()};

  static Bounds Around(const glm::vec3& centre, const glm::vec3& halfSize) {
    return {centre - halfSize, centre + halfSize};
  }
  bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  void Encapsulate(const Bounds& other) {
    min = glm::min(min, other.min);
    max = glm::max(max, other.max);
  }
  // On the faces counts as inside.
  bool Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  bool operator==(const Bounds&) const = default;
};

}  // namespace platform
