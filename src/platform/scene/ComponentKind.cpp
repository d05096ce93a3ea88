/*
 * Hands out class ids and keeps one record per concrete class, filled in as questions are asked.
 */
#include "platform/scene/ComponentKind.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/data/Registry.h"

namespace platform {

TypeId detail::NextTypeId() {
  static TypeId next = 0;
  return next++;
}

ComponentKind& ComponentKind::Of(const std::type_info& type) {
  static std::unordered_map<std::type_index, std::unique_ptr<ComponentKind>> kinds;
  auto& slot = kinds[std::type_index(type)];
  if (!slot) slot.reset(new ComponentKind(type));
  return *slot;
}

bool ComponentKind::Learn(TypeId want, bool yes) const {
  // Asking for id 4 of an empty table grows it to 5, the gaps staying 0 (not known).
  if (want >= isA_.size()) isA_.resize(want + 1, 0);
  isA_[want] = yes ? 1 : -1;
  return yes;
}

const TypeInfo* ComponentKind::info() const {
  // Null is a valid answer, so a separate flag keeps an unregistered class from being looked up
  // again.
  if (!infoKnown_) {
    info_ = Registry::Instance().Find(std::type_index(*type_));
    infoKnown_ = true;
  }
  return info_;
}

}  // namespace platform
