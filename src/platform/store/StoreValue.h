#pragma once
// The three kinds of entry the key-value store holds. In the file each kind is the storage
// class of its value: INTEGER, REAL or TEXT.
#include <charconv>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace platform {

using StoreValue = std::variant<int, float, std::string>;
using StoreEntries = std::map<std::string, StoreValue, std::less<>>;

// The double nearest to the float's shortest decimal form (0.1f gives 0.1, not 0.10000000149),
// so the file and the dumps show what the game wrote; it converts back to the same float.
inline double FloatAsWritten(float value) {
  char text[32];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  double nearest = value;
  std::from_chars(text, end, nearest);
  return nearest;
}

}  // namespace platform
