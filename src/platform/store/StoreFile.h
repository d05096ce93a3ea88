#pragma once
// The SQLite file behind the key-value store: table entries(key TEXT PRIMARY KEY NOT NULL,
// value NOT NULL), an entry's kind being the storage class of its value.
#include <filesystem>
#include <memory>
#include <optional>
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
  // around it are kept. Only a file that is not a store of ours throws; a link in the store's
  // place is not ours either, wherever it points: the store is never read or written through one.
  static std::unique_ptr<StoreFile> Open(const std::filesystem::path& file, StoreEntries& entries,
                                         std::vector<std::string>& leftOut);
  ~StoreFile();
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Replaces the stored entries with `entries` in one transaction; on failure the file keeps
  // what it had and StoreFileError is thrown.
  void Replace(const StoreEntries& entries);

  // Renames a bad file (and its journal) to "<name>.bad-<UTC time stamp>" beside it; returns the
  // new name. A link is renamed itself; what it points at is left as it is. Throws
  // std::filesystem::filesystem_error when it cannot.
  static std::filesystem::path MoveAside(const std::filesystem::path& file);
  // Renames that one entry, without its journal, the same way; a link is renamed itself.
  static std::filesystem::path RenameAside(const std::filesystem::path& entry);
  // The store's journal and WAL files are made by SQLite beside the store; a link in the place of
  // one would make every save fail. Each such link is renamed aside, before the store is opened;
  // the result lists what was moved and where to, for the log. Throws StoreFileError when a link
  // cannot be moved.
  struct MovedLink {
    std::filesystem::path link;
    std::filesystem::path pointedAt;
    std::filesystem::path movedTo;
  };
  static std::vector<MovedLink> MoveAsideLinkedCompanions(const std::filesystem::path& file);
  // Where a link points, as the link says; nothing when `p` is not a link.
  static std::optional<std::filesystem::path> LinkTarget(const std::filesystem::path& p);
  // Creates the folder and any missing parents, readable by the owner only. Returns its real
  // path, the links on the way resolved: the store is opened by that path, as SQLite takes no
  // link anywhere in the path of a store it is told not to follow links to.
  static std::filesystem::path CreatePrivateDirectory(const std::filesystem::path& dir);

 private:
  explicit StoreFile(sqlite3* db) : db_(db) {}
  void Exec(const char* sql);
  void ReadAll(StoreEntries& entries, std::vector<std::string>& leftOut);

  sqlite3* db_;
};

}  // namespace platform
