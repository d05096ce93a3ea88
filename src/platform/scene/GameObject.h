#pragma once
// A scene object: name, tag, layer, active flag, placement and an ordered list of components.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace platform {

class Component;
class Engine;

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  explicit GameObject(std::string objectName = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;  // index into Layers

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }

  // Adds a component; in a live scene its OnCreate/OnEnable run at once.
  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  void Attach(std::shared_ptr<Component> component);

  // Lookups by class read a table per concrete class (see ComponentKind); defined with Component.
  template <class T>
  T* GetComponent() const;
  // The component the scene's set-up promises; its absence throws, failing where it is used.
  template <class T>
  T& RequireComponent() const {
    if (T* t = GetComponent<T>()) return *t;
    ThrowMissingComponent(typeid(T));
  }
  template <class T>
  std::vector<T*> GetComponents() const;
  // The same into a list the caller keeps, so a lookup every frame allocates nothing.
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  // The same lookup where the set-up promises a component on this object or above it.
  template <class T>
  T& RequireComponentInParent() const {
    if (T* t = GetComponentInParent<T>()) return *t;
    ThrowMissingComponent(typeid(T), " or any parent");
  }

  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Path of names from the scene root, joined with "/".
  std::string path() const;
  // True between being created into a scene and being destroyed.
  bool live() const { return engine_ != nullptr; }
  bool destroyPending() const { return destroyPending_; }
  Engine* engine() const { return engine_; }
  std::uint64_t serial() const { return serial_; }

 private:
  [[noreturn]] void ThrowMissingComponent(const std::type_info& type, const char* where = "") const;
  void OnParentChanged();
  void RefreshActive(bool notify);
  void ChangeActiveInHierarchy(bool nowActive, bool notify);

  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool persistent_ = false;
  Engine* engine_ = nullptr;
  std::uint64_t serial_ = 0;  // order of coming into the engine

  friend class Transform;
  friend class Engine;
  friend class ObjectStore;
};

}  // namespace platform
