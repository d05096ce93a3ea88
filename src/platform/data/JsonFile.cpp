#include "platform/data/JsonFile.h"

#include <fstream>
#include <sstream>

#include "platform/data/DataError.h"

namespace platform {

nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    throw DataError(std::vector<DataIssue>{{file.string(), "", "", "file not found"}});
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DataError(std::vector<DataIssue>{{file.string(), "", "", "cannot be read"}});
  std::stringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str(), file.string());
}

nlohmann::json ParseJsonText(std::string_view text, const std::string& file) {
  // The callback sees each array and object as it opens, at the depth it opens at.
  const auto limitDepth = [&](int depth, nlohmann::json::parse_event_t event, const nlohmann::json&) {
    const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                       event == nlohmann::json::parse_event_t::array_start;
    if (opens && depth >= kMaxJsonDepth) {
      throw DataError(std::vector<DataIssue>{
          {file, "", "", "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"}});
    }
    return true;
  };
  try {
    return nlohmann::json::parse(text, limitDepth);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors, and numbers too large for a double ("1e999"). The library's own prefix
    // ("[json.exception.parse_error.101] ") tells the player nothing.
    std::string what = e.what();
    if (const auto end = what.find("] "); what.rfind("[json.exception.", 0) == 0 && end != std::string::npos) {
      what.erase(0, end + 2);
    }
    throw DataError(std::vector<DataIssue>{{file, "", "", "malformed JSON: " + what}});
  }
}

}  // namespace platform
