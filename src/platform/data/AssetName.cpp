#include "platform/data/AssetName.h"

#include <algorithm>

#include "platform/data/DataError.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The place a path stands for, links followed as far as the path exists; without a trailing
// separator, so "a/b/" and "a/b" are one folder.
fs::path Resolved(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
  if (ec) r = fs::absolute(p).lexically_normal();
  if (r.has_relative_path() && r.filename().empty()) r = r.parent_path();
  return r;
}

}  // namespace

bool InsideFolder(const fs::path& folder, const fs::path& file) {
  const fs::path root = Resolved(folder);
  const fs::path target = Resolved(file);
  const auto mismatch = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  return mismatch.first == root.end() && mismatch.second != target.end();
}

fs::path AssetPath(const fs::path& folder, const std::string& name, const std::string& what) {
  const fs::path file = (folder / name).lexically_normal();
  if (!IsAssetName(name) || !InsideFolder(folder, file)) {
    throw DataError(std::vector<DataIssue>{{name.empty() ? "\"\"" : name, "", "", "is not a file inside " + what}});
  }
  return file;
}

}  // namespace platform
