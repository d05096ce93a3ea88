#pragma once
// Compact ids for component classes, and what one concrete class of component is. Looking a
// component up by class then costs an array read: each concrete class keeps a table, indexed by
// the id of the class asked for, of whether it is one (learnt by one dynamic_cast the first time
// the pair meets, kept from then on), so no frame searches by run-time type or compares names.
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;
struct TypeInfo;

using TypeId = std::uint32_t;

namespace detail {
TypeId NextTypeId();
}  // namespace detail

// The id of a class, given out on first use; registration asks for it, so every registered
// component class has one from start-up on.
template <class T>
TypeId TypeIdOf() {
  static const TypeId id = detail::NextTypeId();
  return id;
}

// The frame hooks a class overrides; the engine calls no hook a class leaves as the base's.
enum Hook : std::uint8_t {
  kHookPhysicsStep = 1,
  kHookFrame = 2,
  kHookAfterFrame = 4,
  kAllHooks = 7,
};

class ComponentKind {
 public:
  // The kind of a concrete class; one object per class for the whole process.
  static ComponentKind& Of(const std::type_info& type);
  template <class T>
  static ComponentKind& For() {
    static ComponentKind& kind = Of(typeid(T));
    return kind;
  }

  // Whether `c` (a component of this kind) is a T; `want` is TypeIdOf<T>().
  template <class T>
  bool Is(const Component& c, TypeId want) const {
    if (want < isA_.size() && isA_[want] != 0) return isA_[want] > 0;
    return Learn(want, dynamic_cast<const T*>(&c) != nullptr);
  }

  const std::type_info& type() const { return *type_; }
  // The registry's entry for this class (null for classes that are not registered).
  const TypeInfo* info() const;

 private:
  explicit ComponentKind(const std::type_info& type) : type_(&type) {}
  bool Learn(TypeId want, bool yes) const;

  const std::type_info* type_;
  mutable std::vector<std::int8_t> isA_;  // by TypeId: 0 not known yet, 1 is one, -1 is not
  mutable const TypeInfo* info_ = nullptr;
  mutable bool infoKnown_ = false;
};

// The hooks T overrides: `&T::OnFrame` names Component's own member unless some class on the
// way down declares it again.
template <class T, class Base>
constexpr std::uint8_t HooksOf() {
  std::uint8_t h = 0;
  if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Base::*)()>) h |= kHookPhysicsStep;
  if (!std::is_same_v<decltype(&T::OnFrame), void (Base::*)()>) h |= kHookFrame;
  if (!std::is_same_v<decltype(&T::OnAfterFrame), void (Base::*)()>) h |= kHookAfterFrame;
  return h;
}

}  // namespace platform
