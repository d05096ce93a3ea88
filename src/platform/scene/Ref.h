#pragma once
// Weak handles between objects and components: a Ref reads as empty once its target has been
// destroyed, so no code keeps a dangling pointer across frames.
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace platform {

class Component;
class GameObject;

// Using an empty handle is a fault of the scene's set-up: it throws, and the engine logs it with
// the component and hook where it happened instead of the whole game going down.
struct MissingReference : std::logic_error {
  MissingReference() : std::logic_error("a reference used here is empty (its target is missing or destroyed)") {}
};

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
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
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
  T* Checked() const {
    T* t = get();
    if (!t) throw MissingReference();
    return t;
  }
  std::weak_ptr<T> target_;
};

}  // namespace platform
