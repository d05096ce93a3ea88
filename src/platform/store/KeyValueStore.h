#pragma once
// The player's persistent key-value store: integer, float and string entries kept in memory and
// written to `<data dir>/store.sqlite3` only by Save, which replaces the stored entries in one
// transaction, so a crash at any moment leaves the previous save or the new one, whole.
//
// Game code takes the store of its engine: engine.System<platform::KeyValueStore>().
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/store/StoreValue.h"

namespace platform {

class Engine;
class StoreFile;

class KeyValueStore : public EngineSystem {
 public:
  static constexpr const char* kFileName = "store.sqlite3";
  static constexpr const char* kLogFileName = "tideclimb.log";

  // Opens the store in the engine's data folder (the player's default folder when none is set).
  // The default folder is the game's own: a link in its place was not made by the game, so the
  // link is moved aside (what it points at is left alone) and a fresh folder is made.
  explicit KeyValueStore(Engine& engine);
  // Opens the store in `dataDir`, a folder the player chose (followed if it is a link), creating
  // it (owner-only) when it is missing. A file that is not a store of ours, a link in the store's
  // place included, is moved aside and the store starts empty; so is a link in the place of its
  // journal. An entry the store cannot hold is left out with an error in the log, and every other
  // entry is kept.
  explicit KeyValueStore(const std::filesystem::path& dataDir);
  ~KeyValueStore() override;
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // A missing key, or an entry of another kind, gives the fallback.
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;

  // Changes stay in memory until Save.
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  // The entry of any kind, or null when there is none.
  const StoreValue* Find(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every entry to the file in one transaction. False (with an error in the log) when the
  // file could not be written; the entries in memory are kept either way.
  bool Save();

  // The entries as they are now, and as they were last read from or written to the file.
  const StoreEntries& entries() const { return entries_; }
  const StoreEntries& flushed() const { return flushed_; }
  const std::filesystem::path& file() const { return path_; }
  // False when the store runs in memory only because its file could not be opened.
  bool persistent() const { return file_ != nullptr; }

 private:
  KeyValueStore(const std::filesystem::path& dataDir, bool ownFolder);
  void OpenFile(const std::filesystem::path& dataDir, bool ownFolder, std::vector<std::string>& leftOut);
  void Set(std::string_view key, StoreValue value);

  std::filesystem::path path_;
  std::unique_ptr<StoreFile> file_;
  bool logOpened_ = false;
  StoreEntries entries_;
  StoreEntries flushed_;
};

}  // namespace platform
