/*
 * Keeps integer, float and string entries in memory and moves them to and from a StoreFile. Both
 * public constructors end in OpenFile, which fills `entries_`; a copy of that becomes `flushed_`.
 * Getters and setters work on `entries_` alone, and Save writes the whole map and then brings
 * `flushed_` level with it. When no file could be opened, `file_` stays null: reads and changes
 * still work, but Save returns false.
 */
#include "platform/store/KeyValueStore.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/runner/Runner.h"
#include "platform/store/StoreFile.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

// The player's default folder is made by the game; a link there was put by someone else, and
// following it could write the store anywhere. The link is renamed, never what it points at.
void SetAsideLinkInPlaceOf(const fs::path& dir) {
  const auto target = StoreFile::LinkTarget(dir);
  if (!target) return;
  fs::path moved;
  try {
    moved = StoreFile::RenameAside(dir);
  } catch (const fs::filesystem_error& e) {
    // Thrown with `notOurs` false, so OpenFile falls back to memory instead of trying to move a
    // store file whose path it has not worked out yet.
    throw StoreFileError("the folder is a link to " + target->string() + " that cannot be moved aside (" +
                             e.code().message() + ")", false);
  }
  Log::Error("Save folder " + dir.string() + " was a link to " + target->string() +
             "; the game follows a link only when it is given with --data-dir, so it moved the link to " +
             moved.string() + " and started a fresh folder");
}

// Null both for a missing key and for an entry of another kind, so the getters need a single test.
// Nothing is converted: after SetInt("n", 5), GetFloat("n", 1.0f) gives 1.0f.
template <class T>
const T* FindAs(const StoreEntries& entries, std::string_view key) {
  const auto it = entries.find(key);
  return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

nlohmann::json ToJson(const StoreEntries& entries) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : entries) {
    if (const float* f = std::get_if<float>(&value)) {
      // JSON has no number for infinity or NaN, so such a float is shown as null.
      out[key] = std::isfinite(*f) ? nlohmann::json(FloatAsWritten(*f)) : nlohmann::json(nullptr);
    } else {
      std::visit([&out, &name = key](const auto& v) { out[name] = v; }, value);
    }
  }
  return out;
}

// Every dump shows the store as it was last flushed, not the changes waiting in memory.
[[maybe_unused]] const bool kDumpSection = [] {
  // The initializer runs for this registration; the flag itself is not read. The engine comes in
  // as an argument at dump time, so no store has to exist yet.
  RunnerExtensions::AddDumpSection("store", [](Engine& e) { return ToJson(e.System<KeyValueStore>().flushed()); });
  return true;
}();

}  // namespace

// The game's own store keeps the log file beside it, once the folder is known to be the
// player's (a link in place of the default folder moved aside, the folder made).
KeyValueStore::KeyValueStore(Engine& engine)
    : KeyValueStore(engine.config().dataDir.empty() ? DefaultDataDir() : engine.config().dataDir,
                    engine.config().dataDir.empty()) {
  // Without an open store the folder may not exist or be writable, so no log file is tried there.
  if (!persistent()) return;
  const fs::path log = path_.parent_path() / kLogFileName;
  logOpened_ = Log::OpenFile(log);
  if (!logOpened_) Log::Warning("Log file " + log.string() + " cannot be written; the log goes to the terminal only");
}

KeyValueStore::KeyValueStore(const fs::path& dataDir) : KeyValueStore(dataDir, false) {}

KeyValueStore::KeyValueStore(const fs::path& dataDir, bool ownFolder) : path_(dataDir / kFileName) {
  std::vector<std::string> leftOut;
  OpenFile(dataDir, ownFolder, leftOut);
  // One bad entry costs that entry only: the rest of the player's progress stays.
  for (const std::string& what : leftOut) {
    Log::Error("Save store " + path_.string() + ": left out " + what + "; the game reads it as missing");
  }
  // Taken after OpenFile, so a fresh or memory-only store starts with both maps empty.
  flushed_ = entries_;
}

KeyValueStore::~KeyValueStore() {
  // A store built from a bare folder never opened the log, so it must not close one.
  if (logOpened_) Log::CloseFile();
}

void KeyValueStore::OpenFile(const fs::path& dataDir, bool ownFolder, std::vector<std::string>& leftOut) {
  // Messages name the files as the player knows them, in the folder as it was given.
  const auto named = [this](const fs::path& p) { return (path_.parent_path() / p.filename()).string(); };
  // Declared outside the try because the handler needs it. Errors with `notOurs` true come from
  // Open, and by then the path is set.
  fs::path file;
  try {
    if (ownFolder) SetAsideLinkInPlaceOf(dataDir);
    // The resolved path is used for opening, since Open refuses links; `path_` keeps the folder as
    // given, for messages.
    file = StoreFile::CreatePrivateDirectory(dataDir) / kFileName;
    for (const auto& m : StoreFile::MoveAsideLinkedCompanions(file)) {
      Log::Error("Save store " + path_.string() + ": " + m.link.filename().string() + " was a link to " +
                 m.pointedAt.string() + "; moved the link to " + named(m.movedTo));
    }
    file_ = StoreFile::Open(file, entries_, leftOut);
  } catch (const StoreFileError& e) {
    if (!e.notOurs) {
      Log::Error("Save store " + path_.string() + " cannot be opened (" + e.what() +
                 "); progress will not be saved in this session");
    } else {
      try {
        const fs::path moved = StoreFile::MoveAside(file);
        Log::Error("Save store " + path_.string() + " could not be read (" + e.what() + "); moved it to " +
                   named(moved) + " and started with defaults");
        // The bad file is out of the way, so this creates an empty store. The failed first attempt
        // left `entries_` and `leftOut` untouched, as Open assigns them after its last check.
        file_ = StoreFile::Open(file, entries_, leftOut);
      } catch (const std::exception& again) {
        Log::Error("Save store " + path_.string() + " cannot be used (" + again.what() +
                   "); progress will not be saved in this session");
      }
    }
  }
}

const StoreValue* KeyValueStore::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  // Points into `entries_`: it dangles once the entry is deleted, and a later Set on the same key
  // changes what it shows.
  return it == entries_.end() ? nullptr : &it->second;
}

int KeyValueStore::GetInt(std::string_view key, int fallback) const {
  const int* v = FindAs<int>(entries_, key);
  return v ? *v : fallback;
}

float KeyValueStore::GetFloat(std::string_view key, float fallback) const {
  const float* v = FindAs<float>(entries_, key);
  return v ? *v : fallback;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  const std::string* v = FindAs<std::string>(entries_, key);
  return v ? *v : std::string(fallback);
}

void KeyValueStore::SetInt(std::string_view key, int value) { Set(key, value); }
void KeyValueStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void KeyValueStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void KeyValueStore::Set(std::string_view key, StoreValue value) {
  const auto it = entries_.find(key);
  if (it != entries_.end()) {
    // The new value may be of another kind; the key then answers to that kind's getter alone.
    it->second = std::move(value);
  } else {
    entries_.emplace(std::string(key), std::move(value));
  }
}

bool KeyValueStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void KeyValueStore::DeleteKey(std::string_view key) {
  const auto it = entries_.find(key);
  // The row stays in the file, and the entry in `flushed_`, until the next successful Save.
  if (it != entries_.end()) entries_.erase(it);
}

void KeyValueStore::DeleteAll() { entries_.clear(); }

bool KeyValueStore::Save() {
  if (!file_) {
    Log::Error("Save store " + path_.string() + " is not open; progress not saved");
    return false;
  }
  try {
    file_->Replace(entries_);
  } catch (const StoreFileError& e) {
    Log::Error("Saving to " + path_.string() + " failed (" + e.what() + "); the previous save is kept");
    return false;
  }
  // Reached only after the commit, so a failed save leaves `flushed_` matching the file.
  flushed_ = entries_;
  return true;
}

}  // namespace platform
