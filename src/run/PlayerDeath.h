#pragma once
// A handler of the player-death event: one target object and one of its operations. Two
// handlers are equal when both match, whatever callable was built for them.
#include <cstring>
#include <functional>
#include <typeindex>

namespace game {

class PlayerDeath {
 public:
  template <class C>
  static PlayerDeath Of(C* target, void (C::*op)()) {
    PlayerDeath h;
    h.target_ = target;
    h.opType_ = std::type_index(typeid(op));
    static_assert(sizeof(op) <= sizeof(h.opBytes_), "member pointer too large");
    std::memcpy(h.opBytes_, &op, sizeof(op));
    h.opSize_ = sizeof(op);
    h.call_ = [target, op] { (target->*op)(); };
    return h;
  }

  void operator()() const { call_(); }
  bool operator==(const PlayerDeath& o) const {
    return target_ == o.target_ && opType_ == o.opType_ && opSize_ == o.opSize_ &&
           std::memcmp(opBytes_, o.opBytes_, opSize_) == 0;
  }
  const void* target() const { return target_; }

 private:
  PlayerDeath() = default;
  const void* target_ = nullptr;
  std::type_index opType_ = typeid(void);
  unsigned char opBytes_[2 * sizeof(void*)] = {};
  std::size_t opSize_ = 0;
  std::function<void()> call_;
};

}  // namespace game
