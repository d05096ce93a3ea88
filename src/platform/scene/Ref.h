#pragma once
// Weak handles between objects and components: a Ref reads as empty once its target has been
// destroyed, so no code keeps a dangling pointer across frames.
#include <memory>
#include <type_traits>

namespace platform {

class Component;
class GameObject;

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Reset(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const {
    auto locked = target_.lock();
    return locked.get();
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  bool empty() const { return get() == nullptr; }

  void Reset(T* target = nullptr) {
    if (target == nullptr) {
      target_.reset();
    } else {
      // Objects and components both keep a weak link to themselves.
      target_ = std::static_pointer_cast<T>(target->weak_from_this().lock());
    }
  }

 private:
  std::weak_ptr<T> target_;
};

}  // namespace platform
