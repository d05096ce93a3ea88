#pragma once
// Which of a scene's two tables indexed by water colour applies: the usual one, or the
// colour-blind one when the record asks for it (a scene without a colour-blind table keeps the
// usual colours). The record's water colour then picks the entry; a colour the table does not
// reach is logged with the table's field name.
#include <string_view>
#include <vector>

#include "platform/scene/ListEntry.h"
#include "save/SaveData.h"

namespace game {

template <class T>
struct WaterTables {
  const std::vector<T>& usual;
  std::string_view usualField;
  const std::vector<T>& colorBlind;
  std::string_view colorBlindField;

  bool UsesColorBlind(const SaveData& record) const { return record.colorBlindWater && !colorBlind.empty(); }
  const std::vector<T>& For(const SaveData& record) const { return UsesColorBlind(record) ? colorBlind : usual; }
  // The entry of the record's water colour; null (logged against `owner`) when there is none.
  const T* Entry(const SaveData& record, const platform::Component& owner) const {
    return platform::EntryAt(For(record), record.waterColor, owner, UsesColorBlind(record) ? colorBlindField : usualField);
  }
};

}  // namespace game
