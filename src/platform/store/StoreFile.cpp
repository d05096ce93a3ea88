#include "platform/store/StoreFile.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable = "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
// Another copy of the game saving at the same moment holds the file only for a few milliseconds.
constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

// Results that mean the bytes on disk are not a store of ours, as opposed to a file we merely
// cannot reach right now.
bool MeansNotOurs(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string Describe(sqlite3* db, int rc) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // Only a schema that lacks what the statement names fails with a plain SQL error.
    const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    if (rc != SQLITE_OK) throw StoreFileError(Describe(db, rc), MeansNotOurs(rc) || (rc & 0xff) == SQLITE_ERROR);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  // True while there is a row.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw StoreFileError(Describe(db_, rc), MeansNotOurs(rc));
  }
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

void Bind(Statement& insert, const std::string& key, const StoreValue& value) {
  sqlite3_stmt* s = insert.get();
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (const int* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(s, 2, *i);
  } else if (const float* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(s, 2, FloatAsWritten(*f));
  } else {
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
}

std::string Text(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// "<name>.bad-<UTC time stamp>", with a number added when a bad file was set aside in the same second.
fs::path AsideName(const fs::path& file) {
  const std::string base = file.string() + ".bad-" + UtcStamp();
  fs::path target = base;
  for (int n = 2; Exists(target); ++n) target = base + "-" + std::to_string(n);
  return target;
}

// The shortest text that reads back as the value: 1e+300, not three hundred digits.
std::string ShortNumber(double v) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// A new store file is created readable and writable by its owner only, whatever the folder it
// is in allows (SQLite would create it 0644, less the umask); SQLite gives its journal the same
// mode. A store left readable by others by an earlier version is closed up the same way.
void MakePrivate(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  struct stat st {};
  if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) {
    ::chmod(file.c_str(), st.st_mode & 0700);
  }
}

}  // namespace

std::unique_ptr<StoreFile> StoreFile::Open(const fs::path& file, StoreEntries& entries,
                                           std::vector<std::string>& leftOut) {
  if (const auto target = LinkTarget(file)) {
    throw StoreFileError("it is a link to " + target->string() + ", and the store never writes through a link", true);
  }
  const bool existed = Exists(file);
  MakePrivate(file);
  sqlite3* db = nullptr;
  // NOFOLLOW holds even for a link made after the look above.
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                                 nullptr);
  if (rc != SQLITE_OK) {
    const std::string why = Describe(db, rc);
    const bool link = db && sqlite3_extended_errcode(db) == SQLITE_CANTOPEN_SYMLINK;
    sqlite3_close_v2(db);
    // Something in the way of the file that SQLite cannot open at all (a folder, say) is not ours.
    throw StoreFileError(why, link || MeansNotOurs(rc) || (existed && (rc & 0xff) == SQLITE_CANTOPEN));
  }
  std::unique_ptr<StoreFile> store(new StoreFile(db));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // A rollback journal keeps the whole store in the one file between saves; FULL makes each
  // save durable before it counts as done.
  store->Exec("PRAGMA journal_mode=DELETE");
  store->Exec("PRAGMA synchronous=FULL");
  {
    Statement check(db, "PRAGMA quick_check");
    if (!check.Step() || Text(check.get(), 0) != "ok") throw StoreFileError("the file fails its integrity check", true);
  }
  bool hasTable = false;
  bool empty = true;
  {
    Statement schema(db, "SELECT name FROM sqlite_schema");
    while (schema.Step()) {
      empty = false;
      if (Text(schema.get(), 0) == "entries") hasTable = true;
    }
  }
  if (!hasTable) {
    if (!empty) throw StoreFileError("the file holds no table of entries", true);
    store->Exec(kCreateTable);
  }
  StoreEntries read;
  std::vector<std::string> skipped;
  store->ReadAll(read, skipped);
  entries = std::move(read);
  leftOut = std::move(skipped);
  return store;
}

StoreFile::~StoreFile() { sqlite3_close_v2(db_); }

void StoreFile::Exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return;
  const std::string why = message ? message : sqlite3_errstr(rc);
  sqlite3_free(message);
  throw StoreFileError(why, MeansNotOurs(rc));
}

void StoreFile::ReadAll(StoreEntries& entries, std::vector<std::string>& leftOut) {
  Statement select(db_, "SELECT key, value FROM entries");
  while (select.Step()) {
    sqlite3_stmt* s = select.get();
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      leftOut.push_back("an entry whose key is not text");
      continue;
    }
    std::string key = Text(s, 0);
    const std::string entry = "entry '" + key + "'";
    switch (sqlite3_column_type(s, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(s, 1);
        if (v < INT_MIN || v > INT_MAX) {
          leftOut.push_back(entry + " holding " + std::to_string(v) + ", beyond 32 bits");
        } else {
          entries[std::move(key)] = static_cast<int>(v);
        }
        break;
      }
      case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(s, 1);
        if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max()) {
          leftOut.push_back(entry + " holding " + ShortNumber(v) + ", beyond a float");
        } else {
          entries[std::move(key)] = static_cast<float>(v);
        }
        break;
      }
      case SQLITE_TEXT:
        entries[std::move(key)] = Text(s, 1);
        break;
      case SQLITE_BLOB:
        leftOut.push_back(entry + " holding a blob of " + std::to_string(sqlite3_column_bytes(s, 1)) + " bytes");
        break;
      default:
        leftOut.push_back(entry + " holding NULL");
    }
  }
}

void StoreFile::Replace(const StoreEntries& entries) {
  Exec("BEGIN IMMEDIATE");
  try {
    Exec("DELETE FROM entries");
    Statement insert(db_, "INSERT INTO entries(key, value) VALUES(?1, ?2)");
    for (const auto& [key, value] : entries) {
      Bind(insert, key, value);
      insert.Step();
      insert.Reset();
    }
    Exec("COMMIT");
  } catch (const StoreFileError&) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

fs::path StoreFile::MoveAside(const fs::path& file) {
  const fs::path target = RenameAside(file);
  // A journal left by the bad file must not be played into the new one.
  for (const char* suffix : kCompanions) {
    const fs::path companion = file.string() + suffix;
    if (Exists(companion)) fs::rename(companion, target.string() + suffix);
  }
  return target;
}

fs::path StoreFile::RenameAside(const fs::path& entry) {
  const fs::path target = AsideName(entry);
  fs::rename(entry, target);
  return target;
}

std::vector<StoreFile::MovedLink> StoreFile::MoveAsideLinkedCompanions(const fs::path& file) {
  std::vector<MovedLink> moved;
  for (const char* suffix : kCompanions) {
    const fs::path companion = file.string() + suffix;
    auto target = LinkTarget(companion);
    if (!target) continue;
    try {
      moved.push_back({companion, std::move(*target), RenameAside(companion)});
    } catch (const fs::filesystem_error& e) {
      throw StoreFileError(companion.filename().string() + " is a link that cannot be moved aside (" +
                               e.code().message() + ")", false);
    }
  }
  return moved;
}

std::optional<fs::path> StoreFile::LinkTarget(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(p, ec))) return std::nullopt;
  // A link gone again before it could be read still counts as one.
  return fs::read_symlink(p, ec);
}

fs::path StoreFile::CreatePrivateDirectory(const fs::path& dir) {
  fs::path prefix;
  for (const fs::path& part : dir) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) continue;
    throw StoreFileError("cannot create the folder " + prefix.string() + ": " + std::strerror(errno), false);
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw StoreFileError(dir.string() + " is not a folder", false);
  fs::path real = fs::canonical(dir, ec);
  if (ec) throw StoreFileError("cannot find the folder " + dir.string() + ": " + ec.message(), false);
  return real;
}

}  // namespace platform
