#pragma once
// Problems found in a data file. Each names the file, the object path and the field. A warning
// is data that loads and plays but is likely not what its author meant; it fails no check.
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct DataIssue {
  std::string file;
  std::string objectPath;
  std::string field;
  std::string message;
  bool warning = false;
  std::string Format() const;
};

class DataError : public std::runtime_error {
 public:
  explicit DataError(const std::string& message);
  explicit DataError(std::vector<DataIssue> issues);
  const std::vector<DataIssue>& issues() const { return issues_; }

 private:
  static std::string Join(const std::vector<DataIssue>& issues);
  std::vector<DataIssue> issues_;
};

// Thrown by a value reader for the field being read; the loader adds where it happened.
struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace platform
