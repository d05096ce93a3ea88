#pragma once
// What the data check says of one value of one field: a lone object with the component, the
// field set to the value, checked as `--check` checks a prefab.
#include <cstddef>
#include <string>

namespace testsupport {

// The problems the check finds with `Type.field` (its own, and those its component's set-up
// check names it in), joined; "" when the value is taken.
std::string FieldProblem(const std::string& type, const std::string& field, const std::string& value);

// A row of a table of bounds: the number at the bound is taken, the one just past it refused
// with exactly that message.
struct FieldBound {
  const char* type;
  const char* field;
  const char* taken;
  const char* refused;
  const char* message;
};

// Checks each row, naming the row that fails.
void ExpectBounds(const FieldBound* begin, const FieldBound* end);
template <std::size_t N>
void ExpectBounds(const FieldBound (&rows)[N]) {
  ExpectBounds(rows, rows + N);
}

}  // namespace testsupport
