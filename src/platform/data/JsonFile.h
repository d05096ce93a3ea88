#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Arrays and objects nest at most this deep in a data file. Everything that walks a value
// (copies, comparisons, printing) recurses; the limit keeps that far from the stack's end while
// leaving room for the deepest objects the loader takes (256 levels, two JSON levels each).
inline constexpr int kMaxJsonDepth = 600;
// The largest data file read. The biggest scene is under half a megabyte and a script of 160 000
// commands about five; parsed, a file takes ten to twenty times its size in memory, so one far
// past any real file is refused before it is read rather than left to fill the memory.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 16u << 20;

// Reads a whole JSON file; throws DataError naming the file (and the place of a syntax error).
nlohmann::json ReadJsonFile(const std::filesystem::path& file);
// The same for a text already in memory; `file` names it in the messages.
nlohmann::json ParseJsonText(std::string_view text, const std::string& file);

}  // namespace platform
