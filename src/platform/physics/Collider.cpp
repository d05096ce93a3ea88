/*
 * Ties a collider to the physics world through its enable, disable and destroy hooks, and answers
 * geometry queries from the current transform. ContainsPoint and worldBounds both pass the
 * subclass's shape() and the object's scale through ScaledShape.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ScaledShape.h"

namespace platform {

Rigidbody* Collider::attachedRigidbody() const {
  // While entry_ is set its body is the answer, even a null one; the component lookup serves only
  // without it.
  if (entry_) return entry_->attached;
  return hasObject() ? GetComponent<Rigidbody>() : nullptr;
}

std::vector<std::string> Collider::SetupProblems() const {
  const glm::vec3 scale = transform().lossyScale();
  if (scale.x != 0.0f && scale.y != 0.0f && scale.z != 0.0f) return {};
  return {"a collider on an object with a zero scale has no shape"};
}

bool Collider::ContainsPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  // The point is un-rotated but not un-scaled, so center is scaled instead: center 1 at scale 2
  // lies 2 units out.
  const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position()) - center * scale;
  return ScaledShape::From(shape(), scale).Contains(local);
}

Bounds Collider::worldBounds() const {
  const Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  const glm::vec3 centre = t.position() + t.rotation() * (center * scale);
  return Bounds::Around(centre, ScaledShape::From(shape(), scale).HalfSize(t.rotation()));
}

void Collider::OnEnable() { gameObject().engine()->System<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  if (auto* world = gameObject().engine()->FindSystem<PhysicsWorld>()) world->Unregister(*this, false);
}

// Passes true where OnDisable passes false, so the world can tell destruction from disabling.
void Collider::OnDestroy() {
  if (auto* world = gameObject().engine()->FindSystem<PhysicsWorld>()) world->Unregister(*this, true);
}

PLATFORM_REGISTER_COMPONENT(Collider) {
  type.Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
}

}  // namespace platform
