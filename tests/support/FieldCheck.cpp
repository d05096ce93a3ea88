/*
 * Wraps one field value in a single-component prefab, runs the data check on it and returns the
 * messages about that field, which the table check compares with "" or the exact refusal.
 */
#include "support/FieldCheck.h"

#include <gtest/gtest.h>

#include "platform/data/Prefab.h"
#include "platform/data/SceneLoader.h"
#include "support/EngineFixture.h"

namespace testsupport {

std::string FieldProblem(const std::string& type, const std::string& field, const std::string& value) {
  TempDir temp;
  // The value is pasted in as raw JSON, so a string must bring its own quotes.
  const auto file = temp.Write("prefabs/Piece.json", R"({"object": {"name": "Piece", "components": [{"type": ")" + type +
                                                         "\", \"" + platform::FieldKey(type, field) + "\": " + value + "}]}}");
  platform::Prefab::ClearCache();
  std::string found;
  for (const auto& issue : platform::CheckDataFile(file, temp.path())) {
    // An issue filed under the type alone counts if its message contains the field name, even
    // inside a longer word.
    const bool named = issue.field == type + "." + field ||
                       (issue.field == type && issue.message.find(field) != std::string::npos);
    if (named) found += (found.empty() ? "" : "; ") + issue.message;
  }
  return found;
}

void ExpectBounds(const FieldBound* begin, const FieldBound* end) {
  for (const FieldBound* row = begin; row != end; ++row) {
    const std::string label = std::string(row->type) + "." + row->field;
    EXPECT_EQ(FieldProblem(row->type, row->field, row->taken), "") << label << " = " << row->taken;
    EXPECT_EQ(FieldProblem(row->type, row->field, row->refused), row->message) << label << " = " << row->refused;
  }
}

}  // namespace testsupport
