#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Arrays and objects nest at most this deep in a data file. Everything that walks a value
// (copies, comparisons, printing) recurses; the limit keeps that far from the stack's end while
// leaving room for the deepest objects the loader takes (256 levels, two JSON levels each).
inline constexpr int kMaxJsonDepth = 600;

// Reads a whole JSON file; throws DataError naming the file (and the place of a syntax error).
nlohmann::json ReadJsonFile(const std::filesystem::path& file);
// The same for a text already in memory; `file` names it in the messages.
nlohmann::json ParseJsonText(std::string_view text, const std::string& file);

}  // namespace platform
