/*
 * Keeps bodies and the ids of the colliders that brought them in as two parallel vectors, filled
 * on trigger enter and trimmed on exit, where one index describes one entry.
 */
#include "platform/physics/RiderVolume.h"

#include <algorithm>

#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Rigidbody* RiderVolume::rider(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return riders_[static_cast<std::size_t>(index)].get();
}

void RiderVolume::OnTriggerEnter(Collider& other) {
  Rigidbody* body = other.attachedRigidbody();
  if (!body) return;
  riders_.emplace_back(body);
  colliders_.push_back(other.id());
}

void RiderVolume::OnTriggerExit(Collider& other) {
  // Matched by collider, so a body destroyed while inside still leaves with its collider.
  auto it = std::find(colliders_.begin(), colliders_.end(), other.id());
  if (it == colliders_.end()) return;
  const auto index = it - colliders_.begin();
  // Both vectors drop the same index, which keeps them paired and preserves the entry order of the
  // riders that remain.
  colliders_.erase(it);
  riders_.erase(riders_.begin() + index);
}

PLATFORM_REGISTER_COMPONENT(RiderVolume) {}

}  // namespace platform
