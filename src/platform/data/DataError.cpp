/*
 * Renders data problems as text, with a newline between issues, so that what() carries the whole
 * list while issues() keeps its parts.
 */
#include "platform/data/DataError.h"

namespace platform {

std::string DataIssue::Format() const {
  std::string out = warning ? "warning: " : "";
  out += file.empty() ? std::string("<data>") : file;
  if (!objectPath.empty()) out += ": object '" + objectPath + "'";
  if (!field.empty()) out += ": field '" + field + "'";
  return out + ": " + message;
}

DataError::DataError(const std::string& message) : std::runtime_error(message), issues_{{"", "", "", message}} {}

// The base is initialised before issues_, so Join reads the list before the move empties it.
DataError::DataError(std::vector<DataIssue> issues) : std::runtime_error(Join(issues)), issues_(std::move(issues)) {}

std::string DataError::Join(const std::vector<DataIssue>& issues) {
  std::string out;
  for (const auto& i : issues) {
    if (!out.empty()) out += "\n";
    out += i.Format();
  }
  return out;
}

}  // namespace platform
