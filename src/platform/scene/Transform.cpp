/*
 * Keeps a tree of placements, storing local position, rotation and scale and deriving world values
 * through the parents. Local setters end in MarkChanged, which raises a change count down the
 * subtree; the world matrix is cached against that count and rebuilt on the next read after it
 * moves. World setters convert into the parent's space and go through the local ones. SetParent
 * relinks the tree, optionally keeps the world pose, and lets the owner refresh its active state
 * last.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Euler.h"
#include "platform/scene/GameObject.h"

namespace platform {

void Transform::MarkChanged() {
  hasChanged = true;
  ++changeCount_;
  // moveTold_ limits the watcher to one call until the flag is cleared, however many setters run
  // in between.
  if (watcher_ && !moveTold_) {
    moveTold_ = true;
    watcher_->TransformMoved(*this);
  }
  // A child's world matrix is built on this one, so its count must rise too or it would go on
  // returning a stale cache.
  for (Transform* c : children_) c->MarkChanged();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
  localPosition_ = p;
  MarkChanged();
}

void Transform::SetLocalRotation(const glm::quat& q) {
  // Normalized so that the stored rotation stays of unit length through repeated products such as
  // those in Rotate.
  localRotation_ = glm::normalize(q);
  MarkChanged();
}

void Transform::SetLocalScale(const glm::vec3& s) {
  localScale_ = s;
  MarkChanged();
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

glm::mat4 Transform::localToWorldMatrix() const {
  if (worldAt_ == changeCount_) return world_;
  // Read from the right: scale first, then rotation, then translation.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
  world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
  worldAt_ = changeCount_;
  return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
  // The object's own rotation and scale don't move its origin, so the parent's matrix is enough.
  return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1.0f)) : localPosition_;
}

glm::quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
  // Multiplied axis by axis, without regard to rotation: scale 3 under a parent of scale 2 gives
  // 6.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }

void Transform::SetPosition(const glm::vec3& world) {
  SetLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world);
}

void Transform::SetRotation(const glm::quat& world) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

void Transform::SetPositionAndRotation(const glm::vec3& world, const glm::quat& rot) {
  // The order of the two doesn't matter, since each converts through the parent alone.
  SetPosition(world);
  SetRotation(rot);
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

// Multiplying on the right turns the object about its own local axes.
void Transform::Rotate(const glm::vec3& eulerDegrees) { SetLocalRotation(localRotation_ * EulerToQuat(eulerDegrees)); }

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
  const float length = glm::length(forward);
  // Too short to give a direction: the result is the identity rotation.
  if (length < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 f = forward / length;
  glm::vec3 hint = up;
  // An up vector parallel to the direction leaves the roll undefined, so another axis stands in.
  // Looking along (0, 1, 0) with the same up takes (0, 0, 1); looking along Z takes (1, 0, 0).
  if (glm::length(glm::cross(f, hint)) < 1e-4f) hint = std::abs(f.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  // quatLookAtLH points +Z at the direction, matching our left-handed world.
  return glm::quatLookAtLH(f, glm::normalize(hint));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - position();
  // Returns early to keep the present rotation, where LookRotation would reset it to identity.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, worldUp));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
// Rotation only: scale and position are ignored, so the vector keeps its length.
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  // The walk starts at this transform, so it counts as a child of itself; SetParent relies on that
  // to refuse itself as parent.
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
  ForgetWorld();
}

void Transform::Orphan() {
  parent_ = nullptr;
  ForgetWorld();
}

// Without MarkChanged: the parent is being torn down, and nothing is told of it.
void Transform::ForgetWorld() {
  // Moving the count off worldAt_ is what drops the cached matrix.
  ++changeCount_;
  for (Transform* c : children_) c->ForgetWorld();
}

bool Transform::SetParent(Transform* newParent, bool keepWorldPose) {
  if (newParent == parent_) return true;
  // Refuses a parent from its own subtree, which would close a loop and make the upward walks
  // endless.
  if (newParent && newParent->IsChildOf(*this)) return false;
  // The world pose must be read before detaching, while the old parent still contributes to it.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  DetachFromParent();
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorldPose) {
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    // Divides out the new parent's scale: world scale 6 under a parent of 2 gives local 3. Where
    // the parent's scale is 0, the world value is taken as it is.
    localScale_ = glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                            parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                            parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
    SetRotation(worldRot);
    SetPosition(worldPos);
  }
  // Without keepWorldPose no setter has run, so the new parent's effect is announced here.
  MarkChanged();
  // Comes last because it can run hooks, which should find the links and pose settled.
  owner_.OnParentChanged();
  return true;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform& Transform::RequireChild(int index) const {
  if (Transform* child = GetChild(index)) return *child;
  throw std::logic_error("'" + gameObject().path() + "' has no child " + std::to_string(index) + " (it has " +
                         std::to_string(childCount()) + ")");
}

// Takes one name per level and doesn't backtrack: with two children called "A", "A/B" searches
// only the first. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->owner_.name == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

}  // namespace platform
