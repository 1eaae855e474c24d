/*
 * Tests BackUpArchive, RestoreArchive and their report formatters against a DrawStore on real
 * SQLite files. Each test starts from a store in dir/data holding 3000 generated draws, all stored
 * at the fixed clock kNow. RunSql opens files through the plain sqlite3 C API to check them as an
 * outside program would. Names lists a directory to prove that no stray files stay behind. The
 * restore tests cover keeping the previous archive under a timestamped name, a second open store
 * seeing the restored draws, a schema upgrade, a page-size change, and refusing bad backups while
 * leaving everything unchanged.
 */
#include "archive/archive_backup.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "generated_draws.h"
#include "temp_dir.h"

namespace archive {
namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

// 2024-01-02 03:04:05 becomes the suffix 20240102-030405 in the name of the archive kept by a
// restore.
const local_seconds kNow = local_days(2024y / January / 2d) + 3h + 4min + 5s;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The first column of the last row SQL gives on a file, as another program
// would see it.
std::string RunSql(const fs::path& file, const std::string& sql) {
  // Errors from open and exec are ignored, so a failure or a statement with no rows yields
  // "<error>". Each row overwrites last, so the final row wins. sqlite3_open creates a missing
  // file, which lets a test build a database from nothing.
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string last = "<error>";
  auto keep = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) = values[0] ? values[0] : "<null>";
    return 0;
  };
  sqlite3_exec(db, sql.c_str(), keep, &last, nullptr);
  sqlite3_close(db);
  return last;
}

// This throws rather than using ASSERT, because gtest's ASSERT macros only work in functions that
// return void.
DrawStore OpenStore(const fs::path& file) {
  auto opened = DrawStore::Open(file, lottery::Chongqing(), kNow);
  if (!opened) throw std::runtime_error(opened.error().message);
  return std::move(opened.value().store);
}

// The EXPECT checks that the visit itself succeeded, apart from the draws it collects.
std::vector<lottery::Draw> AllDraws(const DrawStore& store) {
  std::vector<lottery::Draw> draws;
  EXPECT_TRUE(store.VisitOldestFirst([&](std::string_view issue, std::string_view code) {
    draws.push_back({std::string(issue), std::string(code)});
  }));
  return draws;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // The names are sorted because directory_iterator gives no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

class ArchiveBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data);
    // The store sits in an optional so that it can be opened in SetUp once the data directory
    // exists.
    store.emplace(OpenStore(data / kArchiveFileName));
    ASSERT_TRUE(store->Store(GeneratedDraws(3000), "import", kNow).ok());
  }

  TempDir dir;
  fs::path data = dir.path() / "data";
  std::optional<DrawStore> store;
};

// The older content is replaced, and only backup.db and data are left, so no temporary file
// remains beside the backup.
TEST_F(ArchiveBackupTest, ABackupIsOneWholeFileOfEveryDraw) {
  const fs::path backup = dir.path() / "backup.db";
  std::ofstream(backup) << "an older backup";
  ASSERT_TRUE(BackUpArchive(*store, backup).ok());
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"backup.db", "data"}));
  EXPECT_EQ(RunSql(backup, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(RunSql(backup, "SELECT count(*) FROM draws"), "3000");
  EXPECT_EQ(FormatBackupReport(3000, backup), "backed up 3000 draws to " + backup.string());
}

// Each target is refused with its path in the message: the archive, its WAL companion, a directory
// and a FIFO. Afterwards the directory and the FIFO are unchanged and the store still holds all
// 3000 draws.
TEST_F(ArchiveBackupTest, ABackupGoesOnlyToAFileOfItsOwn) {
  fs::create_directory(dir.path() / "folder");
  ::mkfifo((dir.path() / "pipe").c_str(), 0600);
  for (const fs::path& target : {data / kArchiveFileName, data / "draws.db-wal",
                                 dir.path() / "folder", dir.path() / "pipe"}) {
    SCOPED_TRACE(target.string());
    auto backedUp = BackUpArchive(*store, target);
    ASSERT_FALSE(backedUp.ok());
    EXPECT_NE(backedUp.error().message.find(target.string()), std::string::npos)
        << backedUp.error().message;
  }
  EXPECT_TRUE(fs::is_directory(dir.path() / "folder"));
  EXPECT_TRUE(fs::is_fifo(dir.path() / "pipe"));
  EXPECT_EQ(AllDraws(*store), GeneratedDraws(3000));
}

// An older backup put back the right way while the program runs: another
// store on the file (a window) reads it at once.
TEST_F(ArchiveBackupTest, ARestoreKeepsTheArchiveAsItWasAndEveryReaderSeesTheBackup) {
  // The older store and its directory are destroyed at the end of the block, so the backup stands
  // alone when it is restored.
  const fs::path backup = dir.path() / "backup.db";
  {
    TempDir older;
    DrawStore old = OpenStore(older.path() / kArchiveFileName);
    ASSERT_TRUE(old.Store(GeneratedDraws(300), "import", kNow).ok());
    ASSERT_TRUE(BackUpArchive(old, backup).ok());
  }
  // The bytes are captured so that the test can show the restore leaves the backup file untouched.
  const std::string backupBytes = ReadBytes(backup);
  // window is a second store on the same archive, opened before the restore. It must see 3000
  // draws now and 300 afterwards.
  DrawStore window = OpenStore(data / kArchiveFileName);
  ASSERT_EQ(window.Summary().value().count, 3000);

  auto restored = RestoreArchive(*store, backup, kNow);
  ASSERT_TRUE(restored.ok()) << restored.error().message;
  EXPECT_EQ(restored.value().draws, 300);
  // The previous archive is kept beside it as the archive's name plus ".before-restore-" and kNow
  // formatted.
  EXPECT_EQ(restored.value().kept, data / "draws.db.before-restore-20240102-030405");
  EXPECT_EQ(FormatRestoreReport(restored.value(), backup),
            "restored 300 draws from " + backup.string() +
                "; the archive before is kept as draws.db.before-restore-20240102-030405");
  EXPECT_EQ(ReadBytes(backup), backupBytes);
  EXPECT_EQ(AllDraws(*store), GeneratedDraws(300));
  EXPECT_EQ(AllDraws(window), GeneratedDraws(300));
  EXPECT_EQ(window.Summary().value().count, 300);
  // The window writes on into the restored archive, nothing to say.
  const std::vector<lottery::Draw> next = {GeneratedDraws(1, 300)};
  EXPECT_EQ(window.Store(next, "update", kNow).value().added, 1);
  EXPECT_EQ(window.TakeNotice(), "");
  EXPECT_EQ(AllDraws(*store), GeneratedDraws(301));

  // The kept file still opens as a store and holds the original 3000 draws.
  DrawStore kept = OpenStore(restored.value().kept);
  EXPECT_EQ(AllDraws(kept), GeneratedDraws(3000));
  EXPECT_EQ(RunSql(data / kArchiveFileName, "PRAGMA integrity_check"), "ok");
  // No copy of the backup stays behind.
  for (const std::string& name : Names(data))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// The test builds a version-1 archive by hand: user_version 1, 16384-byte pages, a draws table
// without rowids, and a conflicts table. The restore must raise the live archive to user_version 2
// and leave the backup at version 1.
TEST_F(ArchiveBackupTest, AFirstVersionBackupIsUpgradedAsItComesIn) {
  const fs::path backup = dir.path() / "version1.db";
  RunSql(backup,
         "PRAGMA page_size = 16384;"
         "CREATE TABLE draws(issue TEXT PRIMARY KEY NOT NULL, code TEXT NOT NULL,"
         " source TEXT NOT NULL, stored_at TEXT NOT NULL) WITHOUT ROWID;"
         "CREATE TABLE conflicts(issue TEXT NOT NULL, stored_code TEXT NOT NULL,"
         " stored_source TEXT NOT NULL, offered_code TEXT NOT NULL, offered_source TEXT NOT NULL,"
         " seen_at TEXT NOT NULL, UNIQUE(issue, offered_code, offered_source));"
         "PRAGMA application_id = 1280984151;PRAGMA user_version = 1;"
         "INSERT INTO draws VALUES('20000101-001','24902','refresh','2023-12-31 23:59:59');"
         "SELECT 1");
  auto restored = RestoreArchive(*store, backup, kNow);
  ASSERT_TRUE(restored.ok()) << restored.error().message;
  EXPECT_EQ(AllDraws(*store), (std::vector<lottery::Draw>{{"20000101-001", "24902"}}));
  EXPECT_EQ(RunSql(data / kArchiveFileName, "PRAGMA user_version"), "2");
  EXPECT_EQ(RunSql(backup, "PRAGMA user_version"), "1");
}

// A backup of another page size comes in all the same.
TEST_F(ArchiveBackupTest, ABackupOfAnotherPageSizeIsBroughtToTheArchives) {
  const fs::path backup = dir.path() / "backup.db";
  {
    TempDir older;
    DrawStore old = OpenStore(older.path() / kArchiveFileName);
    ASSERT_TRUE(old.Store(GeneratedDraws(500), "import", kNow).ok());
    ASSERT_TRUE(BackUpArchive(old, backup).ok());
  }
  // The journal mode is set to DELETE first because SQLite cannot change the page size of a WAL
  // database. VACUUM then rewrites the file with 4096-byte pages, and the restore must bring it
  // back to 16384.
  RunSql(backup, "PRAGMA journal_mode = DELETE;PRAGMA page_size = 4096;VACUUM;SELECT 1");
  ASSERT_EQ(RunSql(backup, "PRAGMA page_size"), "4096");
  auto restored = RestoreArchive(*store, backup, kNow);
  ASSERT_TRUE(restored.ok()) << restored.error().message;
  EXPECT_EQ(AllDraws(*store), GeneratedDraws(500));
  EXPECT_EQ(RunSql(data / kArchiveFileName, "PRAGMA page_size"), "16384");
}

// Whatever is wrong with the backup is said before anything changes.
TEST_F(ArchiveBackupTest, ABackupThatIsNoArchiveIsRefusedAndNothingChanges) {
  // name is the backup's file name under dir, make prepares that file, and why is a phrase the
  // error message must contain.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string why;
  };
  const std::vector<Case> cases = {
      {"missing.db", [](const fs::path&) {}, "no such file"},
      {"folder", [](const fs::path& f) { fs::create_directory(f); }, "not a regular file"},
      {"empty.db", [](const fs::path& f) { std::ofstream{f}; }, "it holds no draw archive"},
      {"draws.csv",
       [](const fs::path& f) { std::ofstream(f) << "issue,code\n20160116-023,13579\n"; },
       "file is not a database"},
      {"other.db", [](const fs::path& f) { RunSql(f, "CREATE TABLE t(x);SELECT 1"); },
       "not a draw archive"},
      {"newer.db",
       [this](const fs::path& f) {
         ASSERT_TRUE(BackUpArchive(*store, f).ok());
         RunSql(f, "PRAGMA user_version = 3;SELECT 1");
       },
       "it was made by a newer version"},
      {"changed.db",
       [this](const fs::path& f) {
         ASSERT_TRUE(BackUpArchive(*store, f).ok());
         RunSql(f, "ALTER TABLE draws ADD COLUMN note TEXT;SELECT 1");
       },
       "the archive's tables are not ours"},
      {"damaged.db",
       [this](const fs::path& f) {
         // The backup is damaged by overwriting 600 bytes starting 100 bytes into its fifth
         // 16384-byte page, so only the integrity check can catch it.
         ASSERT_TRUE(BackUpArchive(*store, f).ok());
         std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
         out.seekp(4 * 16384 + 100);
         out << std::string(600, '\x5a');
       },
       "integrity check"},
      {"the archive itself", [](const fs::path&) {}, "it is the archive itself"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the last case points at the live archive itself; every other backup lies in dir,
    // outside data.
    const fs::path backup =
        c.name == std::string("the archive itself") ? data / kArchiveFileName : dir.path() / c.name;
    c.make(backup);
    auto restored = RestoreArchive(*store, backup, kNow);
    ASSERT_FALSE(restored.ok());
    EXPECT_TRUE(
        restored.error().message.starts_with("cannot restore from " + backup.string() + ": "))
        << restored.error().message;
    EXPECT_NE(restored.error().message.find(c.why), std::string::npos) << restored.error().message;
    // After each refusal the store still holds all 3000 draws, and data holds only draws.db and
    // its three companion files.
    EXPECT_EQ(AllDraws(*store), GeneratedDraws(3000));
    EXPECT_EQ(Names(data), (std::vector<std::string>{"draws.db", "draws.db-pair", "draws.db-shm",
                                                     "draws.db-wal"}));
  }
}

}  // namespace
}  // namespace archive
