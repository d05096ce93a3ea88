#pragma once
#include <glm/vec3.hpp>

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// The closest hit of a ray query. The pointers are valid until the end of the frame.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null

  GameObject* gameObject() const;
  Transform* transform() const;
};

}  // namespace platform
