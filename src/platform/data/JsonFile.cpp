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
  try {
    return nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    throw DataError(std::vector<DataIssue>{{file.string(), "", "", std::string("malformed JSON: ") + e.what()}});
  }
}

}  // namespace platform
