#include "platform/data/JsonFile.h"

#include <optional>

#include "platform/core/FileReader.h"
#include "platform/data/DataError.h"

namespace platform {
namespace {

DataError FileError(const std::string& file, const std::string& message) {
  return DataError(std::vector<DataIssue>{{file, "", "", message}});
}

// Where the first array or object deeper than the limit opens, as "line L, column C", if one
// does. Brackets inside strings do not count; a text that is not JSON at all is the parser's
// to report. One pass over the bytes, before anything is built: the parser's own per-value
// callback would do the same but rescans the enclosing array after every element.
std::optional<std::string> TooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    }
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        return "line " + std::to_string(line) + ", column " + std::to_string(i - lineStart + 1);
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

}  // namespace

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& why) { throw FileError(file.string(), why); }

std::string Limit() { return "(" + std::to_string(kMaxJsonFileBytes >> 20) + " MB)"; }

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
  if (fs::is_regular_file(status)) {
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > kMaxJsonFileBytes) Fail(file, std::to_string(size) + " bytes is larger than a data file may be " + Limit());
  }
  std::string text;
  try {
    text = ReadWholeFile(file, kMaxJsonFileBytes);
  } catch (const FileReadError& e) {
    if (e.kind == FileReadError::Kind::kTooLarge) Fail(file, "gives more than a data file may hold " + Limit());
    Fail(file, "cannot be read");
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) Fail(file, "the file is empty");
  return ParseJsonText(text, file.string());
}

nlohmann::json ParseJsonText(std::string_view text, const std::string& file) {
  if (const auto at = TooDeepAt(text)) {
    throw FileError(file,
                    "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + *at);
  }
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors, and numbers too large for a double ("1e999"). The library's own prefix
    // ("[json.exception.parse_error.101] ") tells the player nothing.
    std::string what = e.what();
    if (const auto end = what.find("] "); what.rfind("[json.exception.", 0) == 0 && end != std::string::npos) {
      what.erase(0, end + 2);
    }
    throw FileError(file, "malformed JSON: " + what);
  }
}

}  // namespace platform
