#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

namespace platform {

// Reads a whole JSON file; throws DataError naming the file (and the place of a syntax error).
nlohmann::json ReadJsonFile(const std::filesystem::path& file);

}  // namespace platform
