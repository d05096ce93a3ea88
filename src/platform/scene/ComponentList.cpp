/*
 * Keeps component pointers sorted by their object's serial, then their own, so insertion and
 * removal find the place by binary search. Both serials must stay unchanged while a component is
 * listed, or that search can miss it.
 */
#include "platform/scene/ComponentList.h"

#include <algorithm>
#include <utility>

#include "platform/scene/Component.h"

namespace platform {
namespace {

// Pairs compare by first value first: (3, 9) comes before (4, 1).
std::pair<std::uint64_t, std::uint64_t> Order(const Component& c) {
  return {c.gameObject().serial(), c.serial()};
}

}  // namespace

std::vector<Component*>::iterator ComponentList::Position(const Component& c) {
  const auto key = Order(c);
  return std::lower_bound(items_.begin(), items_.end(), key,
                          [](const Component* a, const std::pair<std::uint64_t, std::uint64_t>& k) { return Order(*a) < k; });
}

void ComponentList::Insert(Component& c) {
  const auto it = Position(c);
  if (it != items_.end() && *it == &c) return;
  items_.insert(it, &c);
}

void ComponentList::Remove(Component& c) {
  const auto it = Position(c);
  if (it != items_.end() && *it == &c) items_.erase(it);
}

// Scans by address, so unlike the binary search it reads neither owner nor serial.
bool ComponentList::Contains(const Component& c) const {
  return std::find(items_.begin(), items_.end(), &c) != items_.end();
}

}  // namespace platform
