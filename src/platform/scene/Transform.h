#pragma once
// Placement of an object: local pose relative to its parent, the parent and ordered children,
// and world accessors computed through the parent chain.
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace platform {

class GameObject;
class Transform;

// The rotation that points +Z along `forward` with +Y as near to `up` as it can be; identity for
// a zero direction. Looking straight along `up` (a camera right overhead) has no roll to take
// from it, so +Y then leans toward world +Z (or +X when looking along Z).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});

// Told once when a transform it watches moves (itself or through an ancestor), and again after
// the next move once it has taken the news (MoveTaken). The physics world watches what it holds
// bodies and colliders for, so it brings over only what moved.
class TransformWatcher {
 public:
  virtual void TransformMoved(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p);
  void SetLocalRotation(const glm::quat& q);
  void SetLocalScale(const glm::vec3& s);
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  glm::vec3 eulerAngles() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& world, const glm::quat& rotation);

  glm::vec3 forward() const;  // +Z of the object
  glm::vec3 right() const;    // +X of the object
  glm::vec3 up() const;       // +Y of the object
  void Translate(const glm::vec3& worldDelta) { SetPosition(position() + worldDelta); }
  void Rotate(const glm::vec3& eulerDegrees);  // about the object's own axes
  // Turns the object so that +Z points at the target (see LookRotation); a target at the
  // object's own position leaves it as it is.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

  // Kept from one call to the next until this transform or an ancestor changes: most of a
  // course stands still, and the renderer and physics ask for every object's matrix each frame.
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;

  Transform* parent() const { return parent_; }
  Transform* root();
  // Re-parenting keeps the world pose unless told otherwise; a cycle is refused.
  bool SetParent(Transform* newParent, bool keepWorldPose = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  // The child the scene's set-up promises; its absence throws, naming this object.
  Transform& RequireChild(int index) const;
  // A child by path of names joined with "/", e.g. "Mesh/Trail".
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;
  int GetSiblingIndex() const;

  // Set whenever this pose or an ancestor's changes; the physics layer reads and clears it.
  bool hasChanged = false;
  // Bumped on every change of this transform or an ancestor.
  std::uint64_t changeCount() const { return changeCount_; }
  void Watch(TransformWatcher* watcher) {
    watcher_ = watcher;
    moveTold_ = false;
  }
  void MoveTaken() { moveTold_ = false; }

 private:
  void MarkChanged();
  void DetachFromParent();
  // Unlinks from a parent that is going away; the world matrices below are no longer valid.
  void Orphan();
  void ForgetWorld();

  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t changeCount_ = 0;
  mutable glm::mat4 world_{1.0f};
  // The changeCount_ world_ was made at; none yet.
  mutable std::uint64_t worldAt_ = ~std::uint64_t(0);
  TransformWatcher* watcher_ = nullptr;
  bool moveTold_ = false;

  friend class GameObject;
  friend class Engine;
};

}  // namespace platform
