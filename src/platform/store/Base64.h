#pragma once
// Standard Base64 text (A-Z, a-z, 0-9, "+", "/", "=" padding, no line breaks) of a byte string.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Base64 {
 public:
  static std::string Encode(std::span<const std::uint8_t> bytes);
  // Nothing when the text is not complete Base64 (a character outside the alphabet, missing or
  // misplaced padding, a cut-off group).
  static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace platform
