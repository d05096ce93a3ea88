#pragma once
// The SQLite file behind the key-value store: table entries(key TEXT PRIMARY KEY NOT NULL,
// value NOT NULL), an entry's kind being the storage class of its value.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/StoreValue.h"

struct sqlite3;

namespace platform {

// Why a store file could not be used. A file that is not ours may be moved aside; otherwise the
// file is fine but out of reach (locked, unreadable folder, full disk) and is left alone.
struct StoreFileError : std::runtime_error {
  StoreFileError(const std::string& what, bool notOurs) : std::runtime_error(what), notOurs(notOurs) {}
  bool notOurs;
};

class StoreFile {
 public:
  // Opens the file, creating an empty store (readable by the owner only) when there is none, and
  // reads every entry. An entry the store cannot hold (a blob, an integer beyond 32 bits, a key
  // that is not text) is left out, and what was found is added to `leftOut`; the entries
  // around it are kept. Only a file that is not a store of ours throws.
  static std::unique_ptr<StoreFile> Open(const std::filesystem::path& file, StoreEntries& entries,
                                         std::vector<std::string>& leftOut);
  ~StoreFile();
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Replaces the stored entries with `entries` in one transaction; on failure the file keeps
  // what it had and StoreFileError is thrown.
  void Replace(const StoreEntries& entries);

  // Renames a bad file (and its journal) to "<name>.bad-<UTC time stamp>" beside it; returns the
  // new name. Throws std::filesystem::filesystem_error when it cannot.
  static std::filesystem::path MoveAside(const std::filesystem::path& file);
  // Creates the folder and any missing parents, readable by the owner only.
  static void CreatePrivateDirectory(const std::filesystem::path& dir);

 private:
  explicit StoreFile(sqlite3* db) : db_(db) {}
  void Exec(const char* sql);
  void ReadAll(StoreEntries& entries, std::vector<std::string>& leftOut);

  sqlite3* db_;
};

}  // namespace platform
