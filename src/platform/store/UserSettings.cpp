/*
 * Holds the settings as one JSON object in memory, read from the file once in the constructor and
 * saved whole after a change. Find looks only at the copy in values_, and both Set overloads
 * change that copy before Write saves it. Load hands an unusable file to MoveAside; if the move
 * fails, writable_ turns false and Write refuses from then on. Write makes the folder first and
 * then calls ReplaceFile, whose error text, empty on success, decides the result.
 */
#include "platform/store/UserSettings.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/runner/Runner.h"
#include "platform/store/StoreFile.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

fs::path ConfigDirOf(const Engine& engine) {
  return engine.config().configDir.empty() ? DefaultConfigDir() : engine.config().configDir;
}

// What makes the text unusable as settings, or "" when it is an object of sections.
std::string ProblemWith(const std::string& text, nlohmann::json& parsed) {
  try {
    parsed = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return e.what();
  }
  if (!parsed.is_object()) return std::string("it holds ") + parsed.type_name() + ", not an object of sections";
  // Without this check {"assist": 5} would load, and Set would later throw when it indexes the
  // number by key.
  for (const auto& [name, section] : parsed.items()) {
    if (!section.is_object()) return "its section \"" + name + "\" is " + section.type_name() + ", not an object";
  }
  return {};
}

// False when the file cannot be read (missing rights, a folder in its place).
bool ReadFile(const fs::path& file, std::string& text) {
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // The iterators read the file buffer directly, so a read error can come out as an exception,
    // which the catch turns into false.
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
  } catch (const std::ios_base::failure&) {
    return false;
  }
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text: if it takes 60 of 100 bytes, the next call starts at
    // byte 60 with 40 left.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The new file is complete on disk before it takes the old one's name.
std::string ReplaceFile(const fs::path& file, const std::string& text) {
  // Beside the target, so rename stays within one file system and replaces the name in one step;
  // the process id keeps two processes from sharing a temporary file.
  const fs::path temp = file.string() + ".new-" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  // Saved here because close may overwrite errno.
  const int writeErrno = errno;
  // close comes first in the condition so the descriptor is released after a failed write too;
  // rename runs only after a full write, sync and close.
  if (::close(fd) != 0 || !written || ::rename(temp.c_str(), file.c_str()) != 0) {
    const std::string why = std::strerror(written ? errno : writeErrno);
    ::unlink(temp.c_str());
    return why;
  }
  // Syncing the folder makes the rename itself last through a power loss; a failure here is
  // ignored, as the new file is already in place.
  if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace

UserSettings::UserSettings(Engine& engine) : UserSettings(ConfigDirOf(engine)) {}

UserSettings::UserSettings(const fs::path& configDir) : path_(configDir / kFileName) { Load(); }

void UserSettings::Load() {
  std::error_code ec;
  // A missing file leaves the empty object and is no error; an error from the check itself counts
  // as unreadable.
  if (!fs::exists(path_, ec) && !ec) return;
  std::string text;
  if (ec || !ReadFile(path_, text)) {
    MoveAside("it cannot be read");
    return;
  }
  nlohmann::json parsed;
  const std::string problem = ProblemWith(text, parsed);
  if (problem.empty()) {
    values_ = std::move(parsed);
  } else {
    MoveAside(problem);
  }
}

// What is in the way is kept whole under another name, and the settings start afresh beside it;
// only when it cannot be moved does the session leave it be and write nothing over it.
void UserSettings::MoveAside(const std::string& problem) {
  try {
    const fs::path moved = StoreFile::MoveAside(path_);
    Log::Error("Settings file " + path_.string() + " is not usable (" + problem + "); moved it to " + moved.string() +
               " and started from the defaults");
  } catch (const fs::filesystem_error& e) {
    writable_ = false;
    Log::Error("Settings file " + path_.string() + " is not usable (" + problem + ") and cannot be moved aside (" +
               e.code().message() + "); the settings start from their defaults and the file is left as it is");
  }
}

// The pointer leads into values_, so a later Set of the same key changes what it shows.
const nlohmann::json* UserSettings::Find(std::string_view section, std::string_view key) const {
  const auto s = values_.find(section);
  if (s == values_.end()) return nullptr;
  const auto v = s->find(key);
  return v == s->end() ? nullptr : &*v;
}

bool UserSettings::Set(std::string_view section, std::string_view key, nlohmann::json value) {
  nlohmann::json& slot = values_[std::string(section)][std::string(key)];
  if (slot == value) return true;
  slot = std::move(value);
  return Write();
}

bool UserSettings::Set(std::string_view section, const nlohmann::json& values) {
  nlohmann::json& target = values_[std::string(section)];
  bool changed = false;
  for (const auto& [key, value] : values.items()) {
    nlohmann::json& slot = target[key];
    if (slot == value) continue;
    slot = value;
    changed = true;
  }
  return !changed || Write();
}

bool UserSettings::Write() const {
  if (!writable_) {
    Log::Error("Settings not saved: " + path_.string() + " could not be moved aside at start, and is not written over");
    return false;
  }
  std::string why;
  try {
    StoreFile::CreatePrivateDirectory(path_.parent_path());
    why = ReplaceFile(path_, values_.dump(2) + "\n");
  } catch (const StoreFileError& e) {
    why = e.what();
  }
  if (why.empty()) return true;
  Log::Error("Settings could not be written to " + path_.string() + " (" + why + "); the file keeps what it had");
  return false;
}

}  // namespace platform
