// The key-value store against real SQLite files in a temporary folder: what reaches the file and
// when, the file's table as other tools read it, bad files moved aside, and failed saves.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/runner/Runner.h"
#include "platform/store/Base64.h"
#include "platform/store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;

// Runs SQL on the store file with a connection of its own; returns the rows as "a|b" lines.
std::vector<std::string> Query(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // sqlite3_open creates a missing file but not a missing folder. The bad-file makers below rely
  // on the first to get a new database, and their callers create the folder beforehand.
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  std::vector<std::string> rows;
  // The lambda captures nothing so that it converts to the plain C callback SQLite takes; the row
  // list travels through the void pointer instead. Returning anything but 0 would stop the query
  // with an error.
  auto collect = [](void* out, int n, char** values, char**) {
    std::string row;
    // SQLite hands a NULL column over as a null pointer, which std::string must not be given. The
    // columns Best, real and 0.1 become "Best|real|0.1".
    for (int i = 0; i < n; ++i) row += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
    static_cast<std::vector<std::string>*>(out)->push_back(row);
    return 0;
  };
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), collect, &rows, &error), SQLITE_OK) << (error ? error : "");
  // The message stays null when the query succeeds, and sqlite3_free accepts null, so no check is
  // needed.
  sqlite3_free(error);
  sqlite3_close(db);
  return rows;
}

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as an empty string, not as a failure.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<fs::path> MovedAside(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    // rfind with position 0 can match only at the start, so this is a prefix test. What follows
    // "bad-" is left open because the tests do not know it in advance.
    if (e.path().filename().string().rfind("store.sqlite3.bad-", 0) == 0) out.push_back(e.path());
  }
  return out;
}

std::string LogText() {
  std::string text;
  for (const auto& e : platform::Log::Captured()) text += e.text + "\n";
  return text;
}

// Members are initialised in the order they are declared, so temp has to come before dir, and dir
// before file. Neither path is created here: a test either makes the folder or leaves that to the
// store it opens.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is shared by the whole process, so lines captured in an earlier test have to go
    // before a test can claim that nothing was logged.
    platform::Log::SetEcho(false);
    platform::Log::ClearCaptured();
  }
  testsupport::TempDir temp;
  fs::path dir = temp.path() / "data";
  fs::path file = dir / "store.sqlite3";
};

TEST_F(StoreTest, EntriesReachTheFileOnlyOnSaveWithTheirKinds) {
  {
    // The inner scope destroys this store before a second one opens the same folder, so what is
    // read back later comes from the file and not from memory.
    KeyValueStore store(dir);
    store.SetInt("Coins", -7);
    store.SetFloat("Best", 0.1f);
    store.SetString("Name", "it's \"quoted\"; DROP TABLE entries; --");
    EXPECT_TRUE(store.HasKey("Coins"));
    EXPECT_TRUE(store.flushed().empty());
    // A second connection reads the file while the store is still open. The query itself must
    // succeed, so the table already exists before the first save; only its rows are missing.
    EXPECT_TRUE(Query(file, "SELECT * FROM entries").empty());
    ASSERT_TRUE(store.Save());
    store.SetInt("Unsaved", 1);
  }
  EXPECT_EQ(Query(file, "SELECT sql FROM sqlite_schema WHERE name = 'entries'"),
            std::vector<std::string>{"CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"});
  // 0.1f widened directly to a double is about 0.10000000149, and its extra digits would show
  // here. The stored double must print as 0.1 and still narrow back to the same float, which the
  // GetFloat check below confirms.
  EXPECT_EQ(Query(file, "SELECT key, typeof(value), value FROM entries ORDER BY key"),
            (std::vector<std::string>{"Best|real|0.1", "Coins|integer|-7",
                                      "Name|text|it's \"quoted\"; DROP TABLE entries; --"}));

  KeyValueStore again(dir);
  EXPECT_EQ(again.GetInt("Coins"), -7);
  EXPECT_EQ(again.GetFloat("Best"), 0.1f);
  EXPECT_EQ(again.GetString("Name"), "it's \"quoted\"; DROP TABLE entries; --");
  EXPECT_FALSE(again.HasKey("Unsaved"));
  // Another kind, or no entry, gives the fallback.
  EXPECT_EQ(again.GetInt("Name", 5), 5);
  // Coins holds the integer -7, yet reading it as a float gives the fallback: numbers are not
  // converted between kinds.
  EXPECT_EQ(again.GetFloat("Coins", 2.5f), 2.5f);
  EXPECT_EQ(again.GetString("Missing", "none"), "none");
  EXPECT_TRUE(LogText().empty()) << LogText();
}

TEST_F(StoreTest, SaveReplacesEveryStoredEntry) {
  KeyValueStore store(dir);
  store.SetInt("A", 1);
  store.SetInt("B", 2);
  ASSERT_TRUE(store.Save());
  // One key disappears and the other changes kind from integer to text, so a save that only added
  // or updated rows would leave A behind.
  store.DeleteKey("A");
  store.SetString("B", "two");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Query(file, "SELECT key, typeof(value) FROM entries"), std::vector<std::string>{"B|text"});
  store.DeleteAll();
  EXPECT_FALSE(store.HasKey("B"));
  // DeleteAll changes memory alone, so the file still has its one row until the next save.
  EXPECT_EQ(Query(file, "SELECT count(*) FROM entries"), std::vector<std::string>{"1"});
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(Query(file, "SELECT count(*) FROM entries"), std::vector<std::string>{"0"});
}

TEST_F(StoreTest, MissingFoldersAreCreatedForTheOwnerOnly) {
  const fs::path nested = temp.path() / "a" / "b" / "tideclimb";
  KeyValueStore store(nested);
  ASSERT_TRUE(store.persistent());
  for (const fs::path& d : {temp.path() / "a", temp.path() / "a" / "b", nested}) {
    struct stat st {};
    ASSERT_EQ(::stat(d.c_str(), &st), 0) << d;
    // Each newly made level is checked, not just the last. Ordinary folder creation asks for 0777
    // less the umask, commonly giving 0755, so 0700 has to be asked for at every level.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
  }
}

// One way to spoil the store's path. The name becomes part of the test's name, and make is called
// with the store file's path once its folder exists.
struct BadFile {
  const char* name;
  void (*make)(const fs::path& file);
};

// The temporary stream is closed at the end of the statement, so the text is on disk before a
// store opens the file.
void WriteText(const fs::path& file) { std::ofstream(file) << "these are not the bytes of a database\n"; }
// This is a sound SQLite database that merely lacks the entries table; being readable is not
// enough to be accepted as a store.
void WriteOtherTable(const fs::path& file) { Query(file, "CREATE TABLE scores(n INTEGER)"); }
void WriteWrongColumns(const fs::path& file) { Query(file, "CREATE TABLE entries(name TEXT, data TEXT)"); }
// Creating a folder inside makes the store's own path a folder that is not empty, so it cannot be
// replaced by a file and has to be renamed as a whole.
void MakeFolder(const fs::path& file) { fs::create_directories(file / "inside"); }
void CutInHalf(const fs::path& file) {
  {
    KeyValueStore store(file.parent_path());
    // 400 values of 100 characters are at least 40,000 bytes, enough to spread over many database
    // pages. Cutting the file in half then loses pages while its beginning still looks like a
    // database.
    for (int i = 0; i < 400; ++i) store.SetString("k" + std::to_string(i), std::string(100, 'x'));
    ASSERT_TRUE(store.Save());
  }
  // The store above has been closed by its scope, so no open connection holds the file when it is
  // shortened.
  fs::resize_file(file, fs::file_size(file) / 2);
}

class BadStoreFile : public StoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadStoreFile, IsMovedAsideAndTheStoreStartsEmpty) {
  fs::create_directories(dir);
  GetParam().make(file);
  // The kind and the bytes are taken now because opening the store puts a fresh database at this
  // same path.
  const bool wasFolder = fs::is_directory(file);
  const std::string before = wasFolder ? "" : ReadAll(file);
  // CutInHalf runs a store of its own while preparing the file, so the log is cleared to leave
  // only what the opening below writes.
  platform::Log::ClearCaptured();

  KeyValueStore store(dir);
  EXPECT_TRUE(store.entries().empty());
  const auto moved = MovedAside(dir);
  // This has to be an ASSERT: with no file found, moved[0] below would read past the end of the
  // list.
  ASSERT_EQ(moved.size(), 1u);
  if (!wasFolder) {
    EXPECT_EQ(ReadAll(moved[0]), before);
  }
  EXPECT_NE(LogText().find("moved it to " + moved[0].string()), std::string::npos) << LogText();

  // Starting empty is not enough: the replacement must also accept a save and be readable by
  // another store.
  store.SetInt("Fresh", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(KeyValueStore(dir).GetInt("Fresh"), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadStoreFile,
                         ::testing::Values(BadFile{"Text", WriteText}, BadFile{"OtherTable", WriteOtherTable},
                                           BadFile{"WrongColumns", WriteWrongColumns},
                                           BadFile{"Folder", MakeFolder}, BadFile{"CutInHalf", CutInHalf}),
                         [](const auto& info) { return std::string(info.param.name); });

// An entry the store cannot hold is left out on its own, with the key and what it held in the
// log; the file stays in place, every other entry is kept, and the next save drops the bad ones.
TEST_F(StoreTest, ABadEntryIsLeftOutAndEveryOtherKept) {
  fs::create_directories(dir);
  // An older table without NOT NULL lets a NULL in.
  Query(file, "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value)");
  // Sixteen rows go in. Nine cannot be held: a blob, two integers just or far outside 32 bits, a
  // NULL, a key that is not text, and four numbers beyond a float, where SQLite reads 9e999 as
  // infinity. Seven remain, among them the largest float and both ends of the 32-bit range.
  Query(file, "INSERT INTO entries VALUES('Coins', 1234), ('Stars', 60), ('Name', 'Ann'), ('Best', 12.5),"
              "('Blob', x'0102'), ('Huge', 9999999999), ('Low', -2147483649), ('Nothing', NULL), (x'ff', 1),"
              "('Far', 1e300), ('FarDown', -1e300), ('JustPast', 3.5e38), ('Endless', 9e999),"
              "('FloatMax', 3.4028234663852886e38), ('Edge', 2147483647), ('LowEdge', -2147483648)");
  platform::Log::ClearCaptured();
  {
    KeyValueStore store(dir);
    EXPECT_TRUE(MovedAside(dir).empty());
    EXPECT_EQ(store.GetInt("Coins"), 1234);
    EXPECT_EQ(store.GetInt("Stars"), 60);
    EXPECT_EQ(store.GetString("Name"), "Ann");
    EXPECT_EQ(store.GetFloat("Best"), 12.5f);
    EXPECT_EQ(store.GetInt("Edge"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(store.GetInt("LowEdge"), -2147483647 - 1);
    EXPECT_EQ(store.GetFloat("FloatMax"), 3.4028235e38f);
    // These are eight of the nine bad rows. The ninth has a blob for its key and cannot be asked
    // for by name, so the entry count below covers it.
    for (const char* bad : {"Blob", "Huge", "Low", "Nothing", "Far", "FarDown", "JustPast", "Endless"}) {
      EXPECT_FALSE(store.HasKey(bad)) << bad;
    }
    EXPECT_EQ(store.entries().size(), 7u);
    const std::string log = LogText();
    for (const char* said : {"entry 'Blob' holding a blob of 2 bytes", "entry 'Huge' holding 9999999999, beyond 32 bits",
                             "entry 'Low' holding -2147483649, beyond 32 bits", "entry 'Nothing' holding NULL",
                             "an entry whose key is not text"}) {
      EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;
    }
    // A number too large for a float is written as briefly as it reads back, not digit by digit.
    const std::string prefix = "Save store " + file.string() + ": left out entry '";
    for (const char* said : {"Far' holding 1e+300, beyond a float", "FarDown' holding -1e+300, beyond a float",
                             "JustPast' holding 3.5e+38, beyond a float", "Endless' holding inf, beyond a float"}) {
      const std::string line = prefix + said + "; the game reads it as missing\n";
      EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    ASSERT_TRUE(store.Save());
  }
  // The table held 16 rows and no value was set since, so a count of 7 shows that Save rewrites
  // the table even when the game changed nothing.
  EXPECT_EQ(Query(file, "SELECT count(*) FROM entries"), std::vector<std::string>{"7"});
}

// The store holds the player's progress: only its owner may read it, whatever the folder allows.
TEST_F(StoreTest, TheStoreFileIsTheOwnersOnlyWhateverItsFolder) {
  // With a mask of 022 a new file would normally come out as 0644, so the 0600 expected below has
  // to come from the store itself. The mask belongs to the whole process, so the old one is kept
  // to be put back.
  const mode_t oldMask = ::umask(022);
  fs::create_directories(dir);
  ::chmod(dir.c_str(), 0755);
  const auto mode = [](const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
  };
  {
    KeyValueStore store(dir);
    store.SetInt("A", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(mode(file), 0600u);
  }
  // A store an earlier version left readable is closed up when it is opened.
  ::chmod(file.c_str(), 0644);
  KeyValueStore again(dir);
  // Nothing has been saved through this store, so the change from 0644 to 0600 is made by opening
  // alone.
  EXPECT_EQ(mode(file), 0600u);
  EXPECT_EQ(again.GetInt("A"), 1);
  ::umask(oldMask);
}

TEST_F(StoreTest, TwoBadFilesInOneSecondKeepBothAside) {
  fs::create_directories(dir);
  WriteText(file);
  { KeyValueStore first(dir); }
  // Opening the stream for writing truncates whatever the first store left at the path, so the
  // second store meets a bad file again. If both were moved to the same name, the second rename
  // would replace the first and only one would be counted.
  WriteText(file);
  { KeyValueStore second(dir); }
  EXPECT_EQ(MovedAside(dir).size(), 2u);
}

// The store is written only inside its folder. A link where the store, its journal or the
// player's own folder should be is renamed aside, never followed; what it points at stays as it
// was, to the byte.
struct Outside {
  fs::path dir;
  // Every file under the folder with its bytes, to compare before and after.
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> out;
    // Folders get an entry as well as files, so one that is added or removed also changes the map.
    for (const auto& e : fs::recursive_directory_iterator(dir)) out[e.path().string()] = ReadAll(e.path());
    return out;
  }
};

// The kind of the entry itself (a link is not followed) and its permissions.
unsigned KindAndMode(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  // Kind and permissions are combined into one number, so a single comparison with S_IFREG | 0600u
  // fails both for a link and for a file with wider access.
  return st.st_mode & (S_IFMT | 0777);
}

std::vector<std::string> ErrorLines() {
  std::vector<std::string> out;
  for (const auto& e : platform::Log::Captured()) {
    if (e.level == platform::LogLevel::Error) out.push_back(e.text);
  }
  return out;
}

// ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
// calling test. The store is closed on return, so the folder can then be linked to and compared.
void WriteStoreWithCoins(const fs::path& folder) {
  KeyValueStore other(folder);
  other.SetInt("Coins", 5);
  ASSERT_TRUE(other.Save());
}

struct LinkedStore {
  const char* name;
  // Makes what the link points at inside `outside`; returns the link's target.
  fs::path (*make)(const fs::path& outside);
};

class LinkInPlaceOfTheStore : public StoreTest, public ::testing::WithParamInterface<LinkedStore> {};

TEST_P(LinkInPlaceOfTheStore, IsMovedAsideAndAFreshPrivateStoreMade) {
  const Outside outside{temp.path() / "outside"};
  fs::create_directories(outside.dir);
  // The target is made before the snapshot, so whatever make writes counts as the starting state.
  // The link itself is added afterwards, and it may point at nothing.
  const fs::path target = GetParam().make(outside.dir);
  const auto before = outside.Contents();
  fs::create_directories(dir);
  fs::create_symlink(target, file);
  platform::Log::ClearCaptured();
  {
    KeyValueStore store(dir);
    EXPECT_TRUE(store.entries().empty());
    const auto moved = MovedAside(dir);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(fs::is_symlink(moved[0]));
    // read_symlink returns the text stored in the link, so the relative target has to come back
    // relative; the link is renamed, not made anew.
    EXPECT_EQ(fs::read_symlink(moved[0]), target);
    // Comparing the whole list also shows that this is the only error logged.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Save store " + file.string() + " could not be read (it is a link to " +
                                                     target.string() + ", and the store never writes through a link); moved it to " +
                                                     moved[0].string() + " and started with defaults"});
    store.SetInt("Fresh", 1);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(KindAndMode(file), S_IFREG | 0600u);
  EXPECT_EQ(KeyValueStore(dir).GetInt("Fresh"), 1);
  EXPECT_EQ(outside.Contents(), before);
}

// ToAMissingFile would gain a new file if the link were followed, and ToAnotherStore would show
// Coins as 5 in a store expected to be empty. The relative path is resolved from the data folder,
// so it leads to the same outside folder.
INSTANTIATE_TEST_SUITE_P(
    Targets, LinkInPlaceOfTheStore,
    ::testing::Values(LinkedStore{"ToAMissingFile", [](const fs::path& o) { return o / "missing.sqlite3"; }},
                      LinkedStore{"ToAnotherStore",
                                  [](const fs::path& o) {
                                    WriteStoreWithCoins(o / "other");
                                    return o / "other" / "store.sqlite3";
                                  }},
                      LinkedStore{"ToAMissingFileByARelativePath",
                                  [](const fs::path&) { return fs::path("../outside/missing.sqlite3"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, LinksInPlaceOfItsJournalAreMovedAsideAndItsEntriesKept) {
  {
    KeyValueStore store(dir);
    store.SetInt("A", 1);
    ASSERT_TRUE(store.Save());
  }
  const Outside outside{temp.path() / "outside"};
  fs::create_directories(outside.dir);
  std::ofstream(outside.dir / "notes.txt") << "somebody else's file\n";
  const auto before = outside.Contents();
  // These are the names SQLite gives its side files. The first link points at nothing, so
  // following it would create a file; the other two point at an existing file, so following them
  // would change its bytes.
  const std::map<std::string, fs::path> links = {{"store.sqlite3-journal", outside.dir / "missing-journal"},
                                                 {"store.sqlite3-wal", outside.dir / "notes.txt"},
                                                 {"store.sqlite3-shm", outside.dir / "notes.txt"}};
  for (const auto& [name, target] : links) fs::create_symlink(target, dir / name);
  platform::Log::ClearCaptured();
  {
    KeyValueStore store(dir);
    EXPECT_EQ(store.GetInt("A"), 1);
    // The links are renamed to names such as "store.sqlite3-wal.bad-", which this search does not
    // match. An empty result therefore means that the store file itself stayed in place.
    EXPECT_TRUE(MovedAside(dir).empty());
    const auto errors = ErrorLines();
    ASSERT_EQ(errors.size(), 3u) << LogText();
    for (const auto& [name, target] : links) {
      const std::string said = "Save store " + file.string() + ": " + name + " was a link to " + target.string() +
                               "; moved the link to " + (dir / name).string() + ".bad-";
      // Only the start of each line is compared because the end of the new name is not known here.
      // Counting matches leaves the order of the three lines open while still demanding one line
      // per link.
      EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) { return e.rfind(said, 0) == 0; }), 1)
          << said << "\n" << LogText();
      EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    }
    store.SetInt("A", 2);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_EQ(KeyValueStore(dir).GetInt("A"), 2);
  EXPECT_EQ(outside.Contents(), before);
  int asideLinks = 0;
  // symlink_status looks at the entry without following it; is_symlink on the path's ordinary
  // status would not see a link. Each true adds 1.
  for (const auto& e : fs::directory_iterator(dir)) asideLinks += fs::is_symlink(e.symlink_status());
  EXPECT_EQ(asideLinks, 3);
}

// A folder the player names is theirs to point anywhere; the default folder is the game's own,
// and a link in its place was not put there by the game.
TEST_F(StoreTest, ADataFolderThatIsALinkIsFollowedOnlyWhenChosen) {
  const Outside outside{temp.path() / "outside"};
  WriteStoreWithCoins(outside.dir / "saves");
  const fs::path link = temp.path() / "linked";
  fs::create_symlink(outside.dir / "saves", link);
  platform::Log::ClearCaptured();
  {
    KeyValueStore chosen(link);
    EXPECT_EQ(chosen.GetInt("Coins"), 5);
    chosen.SetInt("Coins", 6);
    ASSERT_TRUE(chosen.Save());
  }
  EXPECT_TRUE(ErrorLines().empty()) << LogText();
  // Reading through the real path shows that the save went through the chosen link into the folder
  // behind it.
  EXPECT_EQ(KeyValueStore(outside.dir / "saves").GetInt("Coins"), 6);

  const fs::path xdg = temp.path() / "xdg";
  fs::create_directories(xdg);
  const fs::path own = xdg / "tideclimb";
  fs::create_symlink(outside.dir / "saves", own);
  const auto before = outside.Contents();
  const testsupport::ScopedEnv home("XDG_DATA_HOME", xdg.string());
  platform::Log::ClearCaptured();
  {
    // No data folder is configured, so the store falls back to the default one under
    // XDG_DATA_HOME, which is why the variable is set first.
    platform::Engine engine{platform::EngineConfig{}};
    KeyValueStore& store = engine.System<KeyValueStore>();
    EXPECT_EQ(store.file(), own / "store.sqlite3");
    // The folder behind the link holds Coins as 6, so an empty store shows that it was not read.
    EXPECT_TRUE(store.entries().empty());
    store.SetInt("Coins", 1);
    ASSERT_TRUE(store.Save());
  }
  std::vector<fs::path> aside;
  for (const auto& e : fs::directory_iterator(xdg)) {
    if (e.path().filename().string().rfind("tideclimb.bad-", 0) == 0) aside.push_back(e.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(fs::read_symlink(aside[0]), outside.dir / "saves");
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Save folder " + own.string() + " was a link to " +
                                                   (outside.dir / "saves").string() +
                                                   "; the game follows a link only when it is given with --data-dir, "
                                                   "so it moved the link to " + aside[0].string() +
                                                   " and started a fresh folder"});
  EXPECT_EQ(KindAndMode(own), S_IFDIR | 0700u);
  EXPECT_EQ(KeyValueStore(own).GetInt("Coins"), 1);
  EXPECT_EQ(outside.Contents(), before);

  // The folders above the game's own are the player's layout, links and all.
  fs::create_directories(temp.path() / "real-xdg");
  fs::create_symlink(temp.path() / "real-xdg", temp.path() / "xdg-link");
  // Here the link is the parent, and "tideclimb" below it does not exist yet. Only a link in place
  // of that last folder is moved aside, so this one is followed without an error.
  const testsupport::ScopedEnv linkedHome("XDG_DATA_HOME", (temp.path() / "xdg-link").string());
  platform::Log::ClearCaptured();
  {
    platform::Engine engine{platform::EngineConfig{}};
    KeyValueStore& store = engine.System<KeyValueStore>();
    store.SetInt("Coins", 2);
    ASSERT_TRUE(store.Save());
  }
  EXPECT_TRUE(ErrorLines().empty()) << LogText();
  EXPECT_EQ(KeyValueStore(temp.path() / "real-xdg" / "tideclimb").GetInt("Coins"), 2);
}

// The runner tells a folder given with --data-dir from none given: only the given one is followed
// when it is a link.
TEST_F(StoreTest, ARunWithoutADataFolderNeverFollowsALinkInPlaceOfItsOwn) {
  const fs::path elsewhere = temp.path() / "elsewhere";
  const fs::path xdg = temp.path() / "xdg";
  fs::create_directories(elsewhere);
  fs::create_directories(xdg);
  fs::create_symlink(elsewhere, xdg / "tideclimb");
  const testsupport::ScopedEnv home("XDG_DATA_HOME", xdg.string());
  platform::RunnerOptions o;
  o.headless = true;
  o.assetsDir = temp.path();
  o.sceneFile = temp.Write("scene.json", R"({"objects": [{"name": "A"}]})");
  // The options are captured by reference, so the data folder set further down applies to the
  // second call. Each call ends its session before returning, so the folders are inspected with
  // the store closed.
  const auto storeFolder = [&o] {
    platform::RunSession session(o);
    return session.engine().System<KeyValueStore>().file().parent_path();
  };
  EXPECT_EQ(storeFolder(), xdg / "tideclimb");
  EXPECT_FALSE(fs::is_symlink(xdg / "tideclimb"));
  EXPECT_TRUE(fs::is_empty(elsewhere));

  o.dataDir = temp.path() / "chosen";
  fs::create_symlink(elsewhere, o.dataDir);
  // The store reports the folder as it was given, with the link's own name, while the next check
  // finds the file in the folder behind it.
  EXPECT_EQ(storeFolder(), o.dataDir);
  EXPECT_TRUE(fs::is_regular_file(elsewhere / "store.sqlite3"));
}

TEST_F(StoreTest, AFailedSaveSaysSoAndKeepsWhatWasFlushed) {
  KeyValueStore store(dir);
  store.SetInt("A", 1);
  ASSERT_TRUE(store.Save());
  // With its folder gone the store cannot write its journal.
  fs::remove_all(dir);
  store.SetInt("A", 2);
  platform::Log::ClearCaptured();
  EXPECT_FALSE(store.Save());
  EXPECT_NE(LogText().find("failed"), std::string::npos) << LogText();
  // flushed() holds the last successful save and the getters hold the current values. After the
  // failure they differ, 1 against 2, so the new value is neither lost nor reported as saved.
  EXPECT_EQ(std::get<int>(store.flushed().at("A")), 1);
  EXPECT_EQ(store.GetInt("A"), 2);
}

TEST_F(StoreTest, AStoreThatCannotOpenRunsInMemoryAndSaysSo) {
  fs::create_directories(temp.path());
  std::ofstream(temp.path() / "blocked") << "a file where the folder should be";
  // A folder cannot be created beneath a regular file, so this opening fails whatever the
  // permissions are.
  KeyValueStore store(temp.path() / "blocked" / "data");
  EXPECT_FALSE(store.persistent());
  store.SetInt("A", 1);
  EXPECT_EQ(store.GetInt("A"), 1);
  EXPECT_FALSE(store.Save());
  EXPECT_NE(LogText().find("not saved"), std::string::npos) << LogText();
  // The file in the way is not the store's own path but a parent of it, so it stays where it is
  // and is not moved aside.
  EXPECT_TRUE(fs::is_regular_file(temp.path() / "blocked"));
}

class StoreInEngine : public testsupport::EngineTest {};

TEST_F(StoreInEngine, LivesInTheConfiguredFolderAndDumpsWhatWasFlushed) {
  KeyValueStore& store = engine().System<KeyValueStore>();
  EXPECT_EQ(store.file(), temp.path() / "data" / "store.sqlite3");
  store.SetInt("Coins", 3);
  store.SetFloat("Best", 1.5f);
  // The text is valid Base64, yet the dump below must show it as the plain string that was stored.
  store.SetString("Text", "AQ==");
  ASSERT_TRUE(store.Save());
  // This change is left unsaved on purpose: the dump has to show 3, the flushed value, and not 4.
  store.SetInt("Coins", 4);

  const auto& sections = platform::RunnerExtensions::DumpSections();
  const auto it = std::find_if(sections.begin(), sections.end(), [](const auto& s) { return s.first == "store"; });
  ASSERT_NE(it, sections.end());
  EXPECT_EQ(it->second(engine()), nlohmann::json::parse(R"({"Best": 1.5, "Coins": 3, "Text": "AQ=="})"));
}

TEST(Base64, StandardTextOnly) {
  const std::vector<std::uint8_t> bytes{0x01, 0xE7, 0x03, 0xFF};
  // The first three bytes give the 6-bit values 0, 30, 28 and 3, which are A, e, c and D. The last
  // byte, 0xFF, gives 63 and, padded with four zero bits, 48: "/" and "w", followed by two "=".
  EXPECT_EQ(platform::Base64::Encode(bytes), "AecD/w==");
  EXPECT_EQ(platform::Base64::Decode("AecD/w=="), bytes);
  // Empty text is a valid encoding of no bytes, so the result is an empty list and not the missing
  // value that marks a refusal.
  EXPECT_EQ(platform::Base64::Decode(""), std::vector<std::uint8_t>{});
  // "AgMAAAAFA===" has a length divisible by four, but its last group carries only 6 bits, less
  // than one byte. "AR==" would give the same byte as "AQ==", 0x01, but has a bit set among the
  // four that must be zero.
  for (const char* bad : {"A", "AQ=", "AQ", "AQ==AQ==", "A Q==", "AQ==\n", "*AAA", "AQ-_", "=AAA", "AQ=A", "A===",
                          "AgMAAAAFA===", "AR=="}) {
    EXPECT_FALSE(platform::Base64::Decode(bad).has_value()) << bad;
  }
}

}  // namespace

namespace {

// The player's default folder is SDL's pref path for the game, made as it is asked for; an empty
// XDG_DATA_HOME counts as unset rather than as the root.
TEST(DataFolderTest, IsTheGamesFolderUnderTheXdgDataHomeAndIsMadeAtOnce) {
  testsupport::TempDir temp;
  const fs::path home = temp.path() / "home";
  fs::create_directories(home);
  const testsupport::ScopedEnv homeVar("HOME", home.string());
  struct Case {
    const char* xdg;  // null: unset
    fs::path expected;
  };
  for (const Case& c : {Case{"xdg", temp.path() / "xdg/tideclimb"}, Case{"", home / ".local/share/tideclimb"},
                        Case{nullptr, home / ".local/share/tideclimb"}}) {
    // Set to the case's value (a folder under the temporary one), or unset for this round.
    const testsupport::ScopedEnv set("XDG_DATA_HOME", c.xdg && *c.xdg ? (temp.path() / c.xdg).string() : "");
    // The line above can only set a string, so the null case needs the variable removed
    // separately. That keeps "set but empty" and "not set" as two distinct cases.
    if (!c.xdg) ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    // SDL makes the folder; without its answer the store makes it when it opens.
    if (!c.xdg || *c.xdg) {
      EXPECT_TRUE(fs::is_directory(c.expected)) << c.expected;
    }
  }
  // An empty value used as a plain prefix would give "/tideclimb", so this checks that no round
  // created that folder.
  EXPECT_FALSE(fs::exists("/tideclimb"));
}

}  // namespace
