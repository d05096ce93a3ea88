#pragma once
// Lists that a scene fills in (sound slots, a material per setting, the texts of a panel) are
// read by indices that come from data. An index the list does not reach is a fault of the set-up:
// it is logged with the owner, the field and the index, and the caller goes on without the entry.
#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

class Component;

void LogMissingEntry(const Component& owner, std::string_view field, long long index, std::size_t size);

template <class T>
T* EntryAt(std::vector<T>& list, long long index, const Component& owner, std::string_view field) {
  if (index >= 0 && static_cast<unsigned long long>(index) < list.size()) return &list[static_cast<std::size_t>(index)];
  LogMissingEntry(owner, field, index, list.size());
  return nullptr;
}

template <class T>
const T* EntryAt(const std::vector<T>& list, long long index, const Component& owner, std::string_view field) {
  return EntryAt(const_cast<std::vector<T>&>(list), index, owner, field);
}

}  // namespace platform
