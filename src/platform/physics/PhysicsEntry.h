#pragma once
// One Bullet collision object and the colliders it stands for (module-internal). A body entry
// holds the solid colliders of a Rigidbody's object as children of one compound shape (or the
// one collider's shape itself when it sits at the centre); every other collider (triggers,
// colliders without a body) has an entry of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/FrozenAxes.h"

namespace platform {

class GameObject;
class Rigidbody;

// What was last handed to Bullet, to notice what game code has changed since.
struct AppliedCollider {
  Collider* collider = nullptr;
  ColliderShape shape;
  glm::vec3 center{0.0f};
  bool isTrigger = false;
};

struct AppliedBody {
  float mass = 0.0f;
  float drag = -1.0f;
  float angularDrag = -1.0f;
  bool useGravity = true;
  bool isKinematic = false;
  FrozenAxes freezeRotation;
  glm::vec3 gravity{0.0f};
  float slopeLimit = 180.0f;
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVelocity{0.0f};
};

// What every step reads of each entry (the fields' checks, the write-back) comes first, on the
// two cache lines the entry starts on: a level at rest costs little more than those reads.
struct alignas(64) PhysicsEntry {
  Rigidbody* body = nullptr;  // set for a body entry
  std::unique_ptr<btRigidBody> object;
  std::vector<AppliedCollider> colliders;  // child i of `compound`, or the one shape
  bool trigger = false;
  bool rescaled = false;       // its object's scale changed: noticed when the move is taken
  bool kinematicMove = false;  // a MovePosition/MoveRotation is being carried out this step
  AppliedBody applied;
  GameObject* owner = nullptr;
  Rigidbody* attached = nullptr;  // the body the colliders move with, if any
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> empty;  // the shape of a body with no solid collider
  btCollisionShape* shape = nullptr;         // the one Bullet sees
  glm::vec3 scale{1.0f};
  std::uint64_t syncedChange = 0;
  glm::vec3 carried{0.0f};     // the velocity of the parent platform this body rides on, this step
  glm::vec3 carryCorrection{0.0f};  // from where that velocity takes it to where the platform does

  Collider* ColliderAt(int child) const {
    if (colliders.empty()) return nullptr;
    if (child < 0 || child >= static_cast<int>(colliders.size())) child = 0;
    return colliders[static_cast<std::size_t>(child)].collider;
  }
};

}  // namespace platform
