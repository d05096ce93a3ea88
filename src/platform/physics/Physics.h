#pragma once
// Ray queries for game code, against the world of the running engine. The default query hits
// solid colliders on every layer but "Ignore Raycast", skips trigger volumes and colliders that
// contain the ray's origin, and reports the closest hit.
#include <cstdint>
#include <limits>

#include <glm/vec3.hpp>

#include "platform/physics/RaycastHit.h"
#include "platform/scene/Layers.h"

namespace platform {

class Rigidbody;

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, std::uint32_t layerMask = Layers::kDefaultRaycastMask);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                      std::uint32_t layerMask = Layers::kDefaultRaycastMask);
  // As Raycast, but every collider of `ignored` is invisible to the ray.
  static bool RaycastIgnoring(const Rigidbody& ignored, const glm::vec3& origin, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance = kInfinity,
                              std::uint32_t layerMask = Layers::kDefaultRaycastMask);
  static glm::vec3 gravity();
};

}  // namespace platform
