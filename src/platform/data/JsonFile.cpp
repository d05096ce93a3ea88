#include "platform/data/JsonFile.h"

#include <fstream>
#include <sstream>

#include "platform/data/DataError.h"

namespace platform {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& why) {
  throw DataError(std::vector<DataIssue>{{file.string(), "", "", why}});
}

// A device has no size to go by: what it gives is read up to this much.
constexpr std::size_t kMaxStreamBytes = std::size_t{64} << 20;

std::string ReadStream(std::istream& in, const std::filesystem::path& file) {
  std::string text;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxStreamBytes) Fail(file, "gives more than " + std::to_string(kMaxStreamBytes >> 20) + " MB");
  }
  return text;
}

}  // namespace

// A device is read as far as it goes, so that /dev/null reads as the empty file it is. A pipe
// is refused: opening one waits for a writer that may never come.
nlohmann::json ReadJsonFile(const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) Fail(file, "file not found");
  if (fs::is_directory(status)) Fail(file, "is a folder, not a file");
  if (!fs::is_regular_file(status) && !fs::is_character_file(status)) Fail(file, "is not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot be read");
  std::string text;
  if (fs::is_regular_file(status)) {
    std::stringstream whole;
    whole << in.rdbuf();
    text = whole.str();
  } else {
    text = ReadStream(in, file);
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) Fail(file, "the file is empty");
  return ParseJsonText(text, file.string());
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
