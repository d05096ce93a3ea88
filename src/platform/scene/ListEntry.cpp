/*
 * Reports a list index without an entry, naming the component, field, index and size; EntryAt
 * calls it just before returning null.
 */
#include "platform/scene/ListEntry.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace platform {

void LogMissingEntry(const Component& owner, std::string_view field, long long index, std::size_t size) {
  // Without an object there is no path to print.
  const std::string where = owner.hasObject() ? " on '" + owner.gameObject().path() + "'" : std::string();
  Log::Error(Registry::Instance().NameOf(owner) + where + ": " + std::string(field) + " has no entry " +
             std::to_string(index) + " (it has " + std::to_string(size) + ")");
}

}  // namespace platform
