#pragma once
// Base of the collision shapes. A collider on an object with a Rigidbody moves with that body;
// one without a body is static but follows its transform when game code or an animation moves
// it. A trigger collider reports enter/stay/exit and never pushes anything.
#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/physics/Bounds.h"
#include "platform/scene/Component.h"

namespace platform {

class ContactReporter;
class PhysicsWorld;
class Rigidbody;
struct PhysicsEntry;

// The shape in the collider's own space, before the object's scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  glm::vec3 size{1.0f};  // box: full size
  float radius = 0.5f;   // sphere, capsule
  float height = 2.0f;   // capsule: total height along Y, caps included
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
 public:
  glm::vec3 center{0.0f};
  bool isTrigger = false;

  // The body this collider moves with: the Rigidbody on its own object, if any.
  Rigidbody* attachedRigidbody() const;
  virtual ColliderShape shape() const = 0;
  // True when the world point lies inside the shape as the object is placed now.
  bool ContainsPoint(const glm::vec3& world) const;
  // The world-space box around the shape as the object is placed now.
  Bounds worldBounds() const;
  // Stable for the life of the collider; orders contact reports.
  std::uint64_t id() const { return id_; }

  // A shape scaled to nothing on some axis has no inside for the physics to work with.
  std::vector<std::string> SetupProblems() const override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::uint64_t id_ = 0;
  bool registered_ = false;
  PhysicsEntry* entry_ = nullptr;
  friend class PhysicsWorld;
  friend class ContactReporter;
};

}  // namespace platform
