#pragma once
// What a contact callback receives: the other side of the contact and where the two touch.
// The pointers are valid for the duration of the callback only; keep a Ref to hold on longer.
#include <vector>

#include <glm/vec3.hpp>

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  glm::vec3 point{0.0f};
  // Points away from the other collider, towards the object receiving the report.
  glm::vec3 normal{0.0f};
  // Negative while the two shapes overlap.
  float separation = 0.0f;
};

struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, or null for a static collider
  GameObject* gameObject = nullptr;
  // Velocity of the other body relative to the receiving one.
  glm::vec3 relativeVelocity{0.0f};
  // Empty in an end report; otherwise the first one is the deepest point of the contact.
  std::vector<ContactPoint> contacts;

  Transform& transform() const;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

}  // namespace platform
