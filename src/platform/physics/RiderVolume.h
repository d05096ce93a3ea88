#pragma once
// A trigger volume that tracks the bodies inside it, in the order they came in: a body is
// appended once for each of its colliders that enters, and one occurrence is removed each time
// one of them leaves. Needs a trigger collider on the same object.
#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace platform {

class Rigidbody;

class RiderVolume : public Component {
 public:
  int count() const { return static_cast<int>(riders_.size()); }
  bool empty() const { return riders_.empty(); }
  // Null if that body has been destroyed while inside.
  Rigidbody* rider(int index) const;
  const std::vector<Ref<Rigidbody>>& riders() const { return riders_; }

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  std::vector<Ref<Rigidbody>> riders_;
  std::vector<std::uint64_t> colliders_;  // which collider brought each entry in
};

}  // namespace platform
