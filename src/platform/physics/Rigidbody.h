#pragma once
// A simulated body. The colliders on the same object give it its shape. Game code reads and
// writes the public fields directly; changes reach the physics world before the next step, and
// `velocity` / `angularVelocity` are written back after each step.
#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/FrozenAxes.h"
#include "platform/scene/Component.h"

namespace platform {

class PhysicsWorld;
struct PhysicsEntry;

enum class ForceMode {
  Force,           // continuous: acts over the next step, Δv = F·dt / m
  Impulse,         // instantaneous change of momentum, Δv = J / m
  VelocityChange,  // instantaneous, mass ignored, Δv = v
  Acceleration,    // continuous, mass ignored, Δv = a·dt
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  // Moved only by MovePosition/MoveRotation or its transform, never by forces or contacts.
  bool isKinematic = false;
  FrozenAxes freezeRotation;
  // Surfaces tilted further than this many degrees from level are walls to this body: they give
  // it no friction, so it slides along and down them instead of being held there, and the lip of
  // a ledge it rises past does not throw it upward. At 180 every surface acts as found.
  float slopeLimit = 180.0f;
  glm::vec3 velocity{0.0f};
  glm::vec3 angularVelocity{0.0f};  // radians per second about world axes

  // Forces and impulses are gathered and applied when the next step runs, so `velocity` does
  // not show them until then.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // Kinematic body: moves there during the next step, pushing what it meets. Dynamic body: is
  // placed there at once (velocity kept).
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);
  // The body's pose (its object's world pose).
  glm::vec3 position() const;
  glm::quat rotation() const;
  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  glm::vec3 pendingLinear_{0.0f};   // Δv for the next step
  std::optional<glm::vec3> targetPosition_;
  std::optional<glm::quat> targetRotation_;
  bool registered_ = false;
  PhysicsEntry* entry_ = nullptr;
  friend class PhysicsWorld;
};

}  // namespace platform
