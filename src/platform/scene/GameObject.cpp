/*
 * Ties an object's components and its place in the tree to the engine. A component attached while
 * the object has an engine is recorded there at once, and created too if the object is active.
 * Activity is held as the object's own flag and as the result with its ancestors; a change of flag
 * or parent recomputes the result and carries it down the subtree.
 */
#include "platform/scene/GameObject.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/scene/Component.h"

namespace platform {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)), transform_(*this) {}

GameObject::~GameObject() {
  // Children are owned by the engine or the loader's list; only the links are undone here.
  transform_.DetachFromParent();
  // Orphan leaves children_ as it is; DetachFromParent on a child would erase from the list being
  // walked.
  for (Transform* c : transform_.children_) c->Orphan();
}

void GameObject::Attach(std::shared_ptr<Component> component) {
  component->owner_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  if (engine_) {
    engine_->AddRecord(c);
    if (activeInHierarchy_ && !destroyPending_) engine_->CreateComponent(c);
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive(engine_ != nullptr);
}

void GameObject::OnParentChanged() { RefreshActive(engine_ != nullptr); }

void GameObject::RefreshActive(bool notify) {
  const Transform* p = transform_.parent();
  // An object whose own flag is true still comes out inactive under an inactive parent.
  const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  if (now != activeInHierarchy_) {
    ChangeActiveInHierarchy(now, notify);
  } else {
    for (Transform* c : transform_.children()) c->gameObject().RefreshActive(notify);
  }
}

void GameObject::ChangeActiveInHierarchy(bool nowActive, bool notify) {
  // Set before the engine is told, so that hooks and the children's refresh read the new value.
  activeInHierarchy_ = nowActive;
  if (notify && engine_ && !destroyPending_) engine_->ActivateChanged(*this, nowActive);
  // A hook above may have re-parented or deactivated things; children read the current state.
  const auto children = transform_.children();
  // Walks a copy, as a hook that re-parents a child changes the transform's own list.
  for (Transform* c : children) c->gameObject().RefreshActive(notify);
}

void GameObject::ThrowMissingComponent(const std::type_info& type, const char* where) const {
  std::string name;
  if (const TypeInfo* info = Registry::Instance().Find(std::type_index(type))) {
    name = info->name;
  } else {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    name = status == 0 && demangled ? demangled.get() : type.name();
  }
  throw std::logic_error("object '" + path() + "'" + where + " has no " + name + " component");
}

std::string GameObject::path() const {
  std::string p = name;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
  return p;
}

}  // namespace platform
