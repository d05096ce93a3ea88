#pragma once
// Base of every behaviour. The engine calls the hooks in the order of the frame loop; a
// disabled component gets no frame hooks, and an object that is not active gets none at all.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/scene/ComponentKind.h"
#include "platform/scene/GameObject.h"

namespace platform {

struct Collision;
class Collider;
class Engine;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  bool hasObject() const { return owner_ != nullptr; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

  template <class T>
  T* GetComponent() const { return owner_->GetComponent<T>(); }

  // A new component of class T, knowing its class and the hooks it overrides from the start.
  template <class T, class... Args>
  static std::shared_ptr<T> Make(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    c->kind_ = &ComponentKind::For<T>();
    c->hooks_ = HooksOf<T, Component>();
    return c;
  }
  // The concrete class of this component.
  const ComponentKind& kind() const {
    if (!kind_) kind_ = &ComponentKind::Of(typeid(*this));
    return *kind_;
  }
  bool HasHook(Hook hook) const { return (hooks_ & hook) != 0; }
  std::uint64_t serial() const { return serial_; }

  // Runs the routine on this component's object until its first wait. It is destroyed (never
  // resumed) when the object is destroyed or deactivated.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  // Stops every routine this component started.
  void StopAllRoutines();

  // Calls the operation after `delay` seconds of game time, unless this component is gone.
  template <class C>
  void Invoke(void (C::*method)(), float delay) {
    C* self = static_cast<C*>(this);
    InvokeLater([self, method] { (self->*method)(); }, delay);
  }
  void InvokeLater(std::function<void()> call, float delay);
  void CancelInvoke();

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnAfterFrame() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The application is quitting in order (its Quit operation, the window closed, a termination
  // signal): runs once, at the end of the frame the quit was asked in, on active components.
  virtual void OnApplicationQuit() {}
  // The application went to the background (a phone's home button or a call, the window
  // minimised), or came back to the front. Runs at once, when the OS's word is read, on active
  // components: a phone may end a background app without a further word, so whatever must be
  // kept is saved here.
  virtual void OnApplicationPause(bool /*paused*/) {}
  // The OS is short of memory and may end the application soon: runs at once on active
  // components.
  virtual void OnLowMemory() {}
  virtual void OnCollisionBegin(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionEnd(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // What the component needs from its object tree that its fields cannot say one by one: a
  // child it drives, a sibling component, a scale it can use. The loader asks every component
  // once a whole file is built, before anything comes to life, so a file that --check passes
  // can start. One text per problem; none when the set-up is sound.
  virtual std::vector<std::string> SetupProblems() const { return {}; }

  bool created() const { return created_; }
  bool started() const { return started_; }

 private:
  GameObject* owner_ = nullptr;
  mutable const ComponentKind* kind_ = nullptr;
  // Order of coming into the engine: lists the engine keeps sorted by it follow the scene's order.
  std::uint64_t serial_ = 0;
  std::uint8_t hooks_ = kAllHooks;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  bool live_ = false;  // between OnEnable and OnDisable, as the engine called them
  // Phase in which the component became able to take part; it joins from the next phase on.
  std::uint64_t joinedPhase_ = 0;
  std::uint64_t destroyPhase_ = 0;

  friend class GameObject;
  friend class Engine;
  friend class ComponentList;
};

namespace detail {
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    return static_cast<T*>(c);
  } else {
    return dynamic_cast<T*>(c);  // an interface beside Component; the kind already said yes
  }
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
  const TypeId want = TypeIdOf<T>();
  for (const auto& c : components_) {
    if (c->kind().template Is<T>(*c, want)) return detail::ComponentCast<T>(c.get());
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
  const TypeId want = TypeIdOf<T>();
  out.clear();
  for (const auto& c : components_) {
    if (c->kind().template Is<T>(*c, want)) out.push_back(detail::ComponentCast<T>(c.get()));
  }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  GetComponents(out);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (includeInactive || activeInHierarchy_) {
    if (T* t = GetComponent<T>()) return t;
  }
  for (Transform* child : transform_.children()) {
    if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  auto c = Component::Make<T>(std::forward<Args>(args)...);
  T& ref = *c;
  Attach(std::move(c));
  return ref;
}

}  // namespace platform
