/*
 * Forwards static ray and gravity calls to the current engine's PhysicsWorld, looking both up
 * afresh on each call and keeping no state.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {
namespace {

// On a miss `hit` keeps its old contents. The world normalizes the direction, so a vector of
// length 2 doesn't double the reach, and a zero one hits nothing.
bool Cast(const RayQuery& q, RaycastHit* hit) {
  // No world yet means no collider to hit.
  Engine* engine = Engine::TryCurrent();
  PhysicsWorld* world = engine ? engine->FindSystem<PhysicsWorld>() : nullptr;
  return world && world->Raycast(q, hit);
}

}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask) {
  return Cast({origin, direction, maxDistance, layerMask, nullptr}, &hit);
}

// The null hit only skips filling in the details.
bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask) {
  return Cast({origin, direction, maxDistance, layerMask, nullptr}, nullptr);
}

bool Physics::RaycastIgnoring(const Rigidbody& ignored, const glm::vec3& origin, const glm::vec3& direction,
                              RaycastHit& hit, float maxDistance, std::uint32_t layerMask) {
  return Cast({origin, direction, maxDistance, layerMask, &ignored}, &hit);
}

glm::vec3 Physics::gravity() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return {0.0f, -9.81f, 0.0f};
  // The world's value comes first: SetGravity can change it without touching the scene settings it
  // was copied from.
  if (PhysicsWorld* world = engine->FindSystem<PhysicsWorld>()) return world->gravity();
  return engine->sceneSettings().gravity;
}

}  // namespace platform
