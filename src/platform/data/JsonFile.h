#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

// Reads a whole JSON file; throws DataError naming the file (and the place of a syntax error).
nlohmann::json ReadJsonFile(const std::filesystem::path& file);
// The same for a text already in memory; `file` names it in the messages.
nlohmann::json ParseJsonText(std::string_view text, const std::string& file);

}  // namespace platform
