/*
 * Collects the pushes and target poses that game code asks of a body, and ties the body to the
 * scene's PhysicsWorld through its enable, disable and destroy calls. AddForce sums velocity
 * changes that the world takes up at its next step; a kinematic move is kept as a target, while a
 * dynamic one goes straight to the transform.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  const float dt = Time::fixedDeltaTime();
  // A mass of zero or less counts as 1, which keeps the divisions below finite.
  const float m = mass > 0.0f ? mass : 1.0f;
  switch (mode) {
    // With a 0.02 s step and mass 2, a force of 100 adds 1 to the velocity, while an impulse of
    // 100 adds 50.
    case ForceMode::Force: pendingLinear_ += force * (dt / m); break;
    case ForceMode::Acceleration: pendingLinear_ += force * dt; break;
    case ForceMode::Impulse: pendingLinear_ += force / m; break;
    case ForceMode::VelocityChange: pendingLinear_ += force; break;
  }
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  if (isKinematic) {
    // A second call before the step replaces the first target; they do not add up.
    targetPosition_ = p;
  } else {
    transform().SetPosition(p);
  }
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  if (isKinematic) {
    targetRotation_ = q;
  } else {
    transform().SetRotation(q);
  }
}

glm::vec3 Rigidbody::position() const { return transform().position(); }
glm::quat Rigidbody::rotation() const { return transform().rotation(); }

bool Rigidbody::IsSleeping() const {
  // FindSystem only looks the world up, so asking does not create one; without a world the body
  // counts as not sleeping.
  const auto* world = hasObject() && gameObject().engine() ? gameObject().engine()->FindSystem<PhysicsWorld>() : nullptr;
  return world && world->IsSleeping(*this);
}

void Rigidbody::WakeUp() {
  if (auto* world = hasObject() && gameObject().engine() ? gameObject().engine()->FindSystem<PhysicsWorld>() : nullptr) {
    world->WakeUp(*this);
  }
}

void Rigidbody::OnEnable() { gameObject().engine()->System<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisable() {
  if (auto* world = gameObject().engine()->FindSystem<PhysicsWorld>()) world->Unregister(*this, false);
}

void Rigidbody::OnDestroy() {
  if (auto* world = gameObject().engine()->FindSystem<PhysicsWorld>()) world->Unregister(*this, true);
}

PLATFORM_REGISTER_COMPONENT(Rigidbody) {
  type.Field("mass", &Rigidbody::mass).Positive()
      .Field("drag", &Rigidbody::drag).Min(0)
      .Field("angularDrag", &Rigidbody::angularDrag).Min(0)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation)
      .Field("slopeLimit", &Rigidbody::slopeLimit).Min(0).Max(180)
      .Field("velocity", &Rigidbody::velocity)
      .Field("angularVelocity", &Rigidbody::angularVelocity)
      .Op("WakeUp", &Rigidbody::WakeUp);
}

}  // namespace platform
