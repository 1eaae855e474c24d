#include "archive/draw_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "generated_draws.h"
#include "temp_dir.h"

namespace archive {
namespace {

using namespace std::chrono;

// Fixed clock, so set-aside names end in the expected 20240102-030405 suffix and stored times are
// predictable.
const local_seconds kNow = local_days(2024y / January / 2d) + 3h + 4min + 5s;

// Byte-for-byte read, so a set-aside file can be compared with what stood at the path before.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Runs SQL on a file the way another program would; the first column of the
// last row it gives.
std::string RunSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  // Stays "<error>" if the SQL yields no rows or fails, so a caller comparing text sees that
  // something went wrong.
  std::string last = "<error>";
  // Called once per result row, so each row overwrites the last. A NULL first column becomes
  // "<null>".
  auto keep = [](void* out, int, char** values, char**) {
    *static_cast<std::string*>(out) = values[0] ? values[0] : "<null>";
    return 0;
  };
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), keep, &last, &error) != SQLITE_OK) {
    // The failure is recorded without stopping the test, so a helper called inside a setup lambda
    // lets the case go on to its checks.
    ADD_FAILURE() << sql << ": " << error;
  }
  sqlite3_free(error);
  sqlite3_close(db);
  return last;
}

// Gives each test its own directory and archive path. dir is declared before file, so it is
// already built when file is initialised from dir.path().
class DrawStoreTest : public ::testing::Test {
 protected:
  // Throws on a failed open, so callers get the whole OpenedStore, including notice and
  // brokenFile.
  OpenedStore OpenArchive() {
    auto opened = DrawStore::Open(file, lottery::Chongqing(), kNow);
    if (!opened) throw std::runtime_error(opened.error().message);
    return std::move(opened.value());
  }

  TempDir dir;
  std::filesystem::path file = dir.path() / kArchiveFileName;
};

TEST_F(DrawStoreTest, AMissingFileBecomesAnEmptyWalArchive) {
  OpenedStore opened = OpenArchive();
  EXPECT_EQ(opened.notice, "");
  EXPECT_FALSE(opened.brokenFile);
  EXPECT_EQ(opened.store.Summary().value(), ArchiveSummary{});
  EXPECT_TRUE(opened.store.Newest(10).value().empty());
  // Read through a separate connection: the new file is already in WAL mode and passes SQLite's
  // integrity check.
  EXPECT_EQ(RunSql(file, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(RunSql(file, "PRAGMA integrity_check"), "ok");
}

TEST_F(DrawStoreTest, StoringCountsNewUnchangedConflictingAndRefusedDraws) {
  DrawStore store = OpenArchive().store;
  const std::vector<lottery::Draw> refresh = {{"20160116-023", "13579"}, {"20160116-024", "24680"}};
  // StoreCounts is in the order added, unchanged, conflicts, refused.
  EXPECT_EQ(store.Store(refresh, "refresh", kNow).value(), (StoreCounts{2, 0, 0, 0}));

  const std::vector<lottery::Draw> update = {
      {"20160116-023", "13579"},                             // the same again
      {"20160116-024", "99999"},                             // another code for a stored issue
      {"20160116-025", "11111"}, {"20160116-025", "22222"},  // another code within the same batch
      {"20160116023", "13579"},  // refused: only the dashed form is stored
      {"20160116-026", "1234"},
  };
  // Traced: 025/11111 is the one added and 023 the one unchanged. 024/99999 and the in-batch
  // 025/22222 are the two conflicts, and the undashed issue and the four-digit code are the two
  // refused.
  EXPECT_EQ(store.Store(update, "feed 1", kNow + 5min).value(), (StoreCounts{1, 1, 2, 2}));

  EXPECT_EQ(store.Newest(10).value(),
            (std::vector<lottery::Draw>{
                {"20160116-023", "13579"}, {"20160116-024", "24680"}, {"20160116-025", "11111"}}));
  // A conflict inside one batch records the batch's first code as the stored one, with that
  // batch's source. seen_at is kNow plus five minutes.
  EXPECT_EQ(store.Conflicts().value(),
            (std::vector<Conflict>{
                {"20160116-024", "24680", "refresh", "99999", "feed 1", "2024-01-02 03:09:05"},
                {"20160116-025", "11111", "feed 1", "22222", "feed 1", "2024-01-02 03:09:05"}}));
  // A conflict leaves the stored row's source and stored_at exactly as first written.
  EXPECT_EQ(RunSql(file,
                   "SELECT source || ' ' || stored_at FROM draws WHERE issue = "
                   "'20160116-024'"),
            "refresh 2024-01-02 03:04:05");

  // The same conflict again is nothing new: the conflicts counted are those
  // recorded. A new source is recorded.
  const std::vector<lottery::Draw> again = {{"20160116-024", "99999"}};
  // Same issue, code and source as a recorded conflict: counted as unchanged, and no row is added.
  EXPECT_EQ(store.Store(again, "feed 1", kNow).value(), (StoreCounts{0, 1, 0, 0}));
  // The same offered code from a new source is a new conflict row, the third.
  EXPECT_EQ(store.Store(again, "import a.csv", kNow).value(), (StoreCounts{0, 0, 1, 0}));
  EXPECT_EQ(store.Conflicts().value().size(), 3u);
}

TEST_F(DrawStoreTest, NothingButARealIssueAndFiveDigitsGetsIn) {
  DrawStore store = OpenArchive().store;
  const std::vector<lottery::Draw> bad = {{"", "12345"},
                                          {"20160116-023", ""},
                                          {"20160230-001", "12345"},
                                          {"20160116-121", "12345"},
                                          {"19991231-001", "12345"},
                                          {"20160116-023 ", "12345"},
                                          {"20160116-023", "1234x"},
                                          {"20160116-023", "123456"}};
  // All eight are refused: empty issue, empty code, an impossible date, sequence 121, a year
  // before 2000, a trailing space, a non-digit, and six digits.
  EXPECT_EQ(store.Store(bad, "refresh", kNow).value(), (StoreCounts{0, 0, 0, 8}));
  // Nothing refused reaches the table, so the summary equals the default, empty one.
  EXPECT_EQ(store.Summary().value(), ArchiveSummary{});
}

TEST_F(DrawStoreTest, NewestDrawsComeOldestFirstWhateverTheStoringOrder) {
  DrawStore store = OpenArchive().store;
  const auto draws = GeneratedDraws(300);
  auto shuffled = draws;
  // Fixed seed, so the storing order is the same shuffle on every run.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  ASSERT_EQ(store.Store(shuffled, "import", kNow).value().added, 300);

  // Newest(n) gives the last n in issue order, oldest first. Asking for more than are stored gives
  // all of them, and zero gives none.
  EXPECT_EQ(store.Newest(5).value(), std::vector<lottery::Draw>(draws.end() - 5, draws.end()));
  EXPECT_EQ(store.Newest(1000).value(), draws);
  EXPECT_TRUE(store.Newest(0).value().empty());
  // The generator gives 120 draws a day: 300 = 120 + 120 + 60, ending at 20000103-060.
  EXPECT_EQ(store.Summary().value(), (ArchiveSummary{300, "20000101-001", "20000103-060"}));

  std::vector<lottery::Draw> visited;
  // VisitOldestFirst streams every draw in issue order, matching the unshuffled list.
  ASSERT_TRUE(store
                  .VisitOldestFirst([&](std::string_view issue, std::string_view code) {
                    visited.push_back({std::string(issue), std::string(code)});
                  })
                  .ok());
  EXPECT_EQ(visited, draws);
}

TEST_F(DrawStoreTest, DrawsSurviveAReopen) {
  const auto draws = GeneratedDraws(180);
  // The store from this open is a temporary destroyed at the end of the statement, so the reopen
  // below sees a closed file.
  ASSERT_EQ(OpenArchive().store.Store(draws, "refresh", kNow).value().added, 180);
  OpenedStore reopened = OpenArchive();
  EXPECT_EQ(reopened.notice, "");
  EXPECT_EQ(reopened.store.Newest(180).value(), draws);
}

// Rows another program wrote into a real archive: what could not pass the
// door stays in the file but is never handed out.
TEST_F(DrawStoreTest, RowsThatCouldNotPassTheDoorAreNotHandedOut) {
  const auto draws = GeneratedDraws(3);
  ASSERT_EQ(OpenArchive().store.Store(draws, "refresh", kNow).value().added, 3);
  // Rows written past the store's checks: an impossible sequence, sequence 121, a non-date issue
  // with letters for a code, and a blob issue with an integer code.
  RunSql(file,
         "INSERT INTO draws VALUES('chongqing', '29991231-999', '12345', 'x', 'x'),"
         "('chongqing', '20261210-121', '00000', 'x', 'x'),"
         "('chongqing', '99999999-001', 'abcde', 'x', 'x'),"
         "('chongqing', x'3230323631323130', 123456, 'x', 'x'); SELECT 1");
  DrawStore store = OpenArchive().store;
  // Newest(3) still returns the three real draws, although 29991231-999 sorts after them, so
  // invalid rows are dropped before the limit is applied.
  EXPECT_EQ(store.Newest(3).value(), draws);
  EXPECT_EQ(store.Newest(100).value(), draws);
  std::vector<lottery::Draw> visited;
  ASSERT_TRUE(store.VisitOldestFirst([&](std::string_view issue, std::string_view code) {
    visited.push_back({std::string(issue), std::string(code)});
  }));
  EXPECT_EQ(visited, draws);
  // The summary counts what the export writes, from the first to the last of those.
  EXPECT_EQ(store.Summary().value(), (ArchiveSummary{3, draws.front().issue, draws.back().issue}));
  // Written by another program while the store is open: the summary follows.
  RunSql(file,
         "INSERT INTO draws VALUES('chongqing', '20000101-121', '12345', 'x', 'x'),"
         "('chongqing', '20000101-100', '54321', 'x', 'x'); SELECT 1");
  // 20000101-121 is not counted, while 20000101-100 is counted and sorts after 20000101-003 to
  // become the last. The summary is computed when asked, not fixed at open.
  EXPECT_EQ(store.Summary().value(), (ArchiveSummary{4, draws.front().issue, "20000101-100"}));
}

// Each way a draws.db can be no archive: it is moved aside byte for byte and a
// new archive takes its place.
TEST_F(DrawStoreTest, AFileThatIsNoArchiveIsSetAsideAndANewOneMade) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
  };
  const std::vector<Case> cases = {
      {"a text file", [](const auto& f) { std::ofstream(f) << "20160116-023,13579\n"; }},
      {"a truncated database",
       [](const auto& f) { std::ofstream(f, std::ios::binary) << "SQLite format 3"; }},
      {"a database header over junk",
       [](const auto& f) {
         std::ofstream(f, std::ios::binary)
             << std::string("SQLite format 3\0", 16) << std::string(4000, '\x7f');
       }},
      {"another program's database",
       [](const auto& f) {
         // A valid SQLite database with none of the archive's tables.
         RunSql(f, "CREATE TABLE 定位公式(x); INSERT INTO 定位公式 VALUES(1);");
       }},
      {"an archive whose tables were changed",
       [](const auto& f) {
         ASSERT_TRUE(DrawStore::Open(f, lottery::Chongqing(), kNow).ok());
         // The archive's own tables with an extra column no longer count as an archive.
         RunSql(f, "ALTER TABLE draws ADD COLUMN note TEXT");
       }},
      {"an archive with damaged pages",
       [](const auto& f) {
         {
           auto opened = DrawStore::Open(f, lottery::Chongqing(), kNow);
           ASSERT_TRUE(opened.ok());
           ASSERT_TRUE(opened.value().store.Store(GeneratedDraws(20000), "import", kNow).ok());
         }
         // 20000 draws make the file larger than 40 * 4096 bytes, so offset 30 * 4096 + 8 falls
         // well inside the file and past its start.
         ASSERT_GT(std::filesystem::file_size(f), 40u * 4096);
         std::fstream out(f, std::ios::binary | std::ios::in | std::ios::out);
         out.seekp(30 * 4096 + 8);
         out << std::string(600, '\x5a');
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const auto archive = caseDir.path() / kArchiveFileName;
    c.make(archive);
    // Kept to show that the set-aside copy has exactly the old bytes, unrepaired.
    const std::string before = ReadBytes(archive);

    auto opened = DrawStore::Open(archive, lottery::Chongqing(), kNow);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // The set-aside name is the file name, ".broken-", and kNow as YYYYMMDD-HHMMSS.
    const auto aside = caseDir.path() / "draws.db.broken-20240102-030405";
    EXPECT_EQ(opened.value().brokenFile, aside);
    // The notice names the set-aside file.
    EXPECT_EQ(opened.value().notice,
              "号码库文件已损坏，已改名为 draws.db.broken-20240102-030405，并新建了号码库");
    EXPECT_EQ(ReadBytes(aside), before);
    EXPECT_EQ(opened.value().store.Summary().value(), ArchiveSummary{});
    const std::vector<lottery::Draw> one = {{"20160116-023", "13579"}};
    // The new archive in its place accepts writes at once.
    EXPECT_EQ(opened.value().store.Store(one, "refresh", kNow).value().added, 1);
  }
}

TEST_F(DrawStoreTest, ASecondBrokenFileInTheSameSecondGetsItsOwnName) {
  std::ofstream(file) << "first";
  // The first broken file goes aside under the plain timestamped name.
  ASSERT_TRUE(DrawStore::Open(file, lottery::Chongqing(), kNow).ok());
  std::filesystem::remove(file);
  std::ofstream(file) << "second";
  // Same kNow, so that name is already taken and "-2" is appended.
  auto opened = DrawStore::Open(file, lottery::Chongqing(), kNow);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.value().brokenFile, dir.path() / "draws.db.broken-20240102-030405-2");
  EXPECT_EQ(ReadBytes(dir.path() / "draws.db.broken-20240102-030405"), "first");
  EXPECT_EQ(ReadBytes(dir.path() / "draws.db.broken-20240102-030405-2"), "second");
}

TEST_F(DrawStoreTest, ABrokenFilesJournalGoesAsideWithIt) {
  std::ofstream(file) << "not a database";
  // A -wal beside a broken file moves with it under the set-aside name plus "-wal", and is not
  // left beside the new archive.
  std::ofstream(dir.path() / "draws.db-wal") << "a journal of some other database";
  auto opened = DrawStore::Open(file, lottery::Chongqing(), kNow);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  EXPECT_EQ(ReadBytes(dir.path() / "draws.db.broken-20240102-030405-wal"),
            "a journal of some other database");
  EXPECT_EQ(opened.value().store.Summary().value(), ArchiveSummary{});
}

// Files the program cannot use now but must not call broken.
TEST_F(DrawStoreTest, AnArchiveItCannotUseIsLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"a newer archive",
       [](const auto& f) {
         ASSERT_TRUE(DrawStore::Open(f, lottery::Chongqing(), kNow).ok());
         // user_version 3 is above the 2 that this store writes, so Open refuses the file rather
         // than calling it broken.
         RunSql(f, "PRAGMA user_version = 3");
       },
       "the archive was made by a newer version"},
      {"a directory", [](const auto& f) { std::filesystem::create_directory(f); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const auto archive = caseDir.path() / kArchiveFileName;
    c.make(archive);
    // A directory has no bytes to read, so an empty before skips the content check.
    const auto before = std::filesystem::is_regular_file(archive) ? ReadBytes(archive) : "";

    auto opened = DrawStore::Open(archive, lottery::Chongqing(), kNow);
    ASSERT_FALSE(opened.ok());
    EXPECT_TRUE(opened.error().message.starts_with("cannot open the draw archive: "))
        << opened.error().message;
    // find with an empty why always matches, so the directory case checks only the message prefix.
    EXPECT_NE(opened.error().message.find(c.why), std::string::npos) << opened.error().message;
    if (!before.empty()) {
      EXPECT_EQ(ReadBytes(archive), before);
    }
    // Nothing was set aside under the broken name.
    EXPECT_FALSE(std::filesystem::exists(caseDir.path() / "draws.db.broken-20240102-030405"));
  }
}

// draws.db as the first version wrote it, before draws were kept per lottery.
void MakeVersion1Archive(const std::filesystem::path& file,
                         const std::vector<lottery::Draw>& draws) {
  // First-version layout: draws keyed by issue alone with no lottery column, conflicts unique on
  // issue, offered code and source, and user_version 1.
  std::string sql =
      "PRAGMA page_size = 16384;BEGIN;"
      "CREATE TABLE draws(issue TEXT PRIMARY KEY NOT NULL, code TEXT NOT NULL,"
      " source TEXT NOT NULL, stored_at TEXT NOT NULL) WITHOUT ROWID;"
      "CREATE TABLE conflicts(issue TEXT NOT NULL, stored_code TEXT NOT NULL,"
      " stored_source TEXT NOT NULL, offered_code TEXT NOT NULL, offered_source TEXT NOT NULL,"
      " seen_at TEXT NOT NULL, UNIQUE(issue, offered_code, offered_source));"
      "PRAGMA application_id = 1280984151;PRAGMA user_version = 1;";
  for (const lottery::Draw& draw : draws) {
    sql += "INSERT INTO draws VALUES('" + draw.issue + "','" + draw.code +
           "','refresh','2023-12-31 23:59:59');";
  }
  sql +=
      "INSERT INTO conflicts VALUES('20000101-002','00002','refresh','99999','update',"
      "'2024-01-01 10:00:00');"
      "INSERT INTO conflicts VALUES('20000101-001','00001','import a.csv','88888','update',"
      "'2024-01-01 09:00:00');"
      "COMMIT;SELECT 1;";
  RunSql(file, sql);
  // Journal mode is changed after COMMIT, because SQLite does not switch to WAL inside a
  // transaction.
  RunSql(file, "PRAGMA journal_mode = WAL");
}

TEST_F(DrawStoreTest, AFirstVersionArchiveBecomesChongqingsAndKeepsEveryDraw) {
  std::vector<lottery::Draw> draws = GeneratedDraws(2500);
  // Codes of the two issues named in the planted conflicts, so those rows agree with the stored
  // draws.
  draws[0].code = "00001";
  draws[1].code = "00002";
  // A row someone else wrote that the door refuses: kept all the same.
  std::vector<lottery::Draw> rows = draws;
  rows.push_back({"x", "y"});
  MakeVersion1Archive(file, rows);
  ASSERT_EQ(RunSql(file, "SELECT count(*) FROM draws"), "2501");

  {
    OpenedStore opened = OpenArchive();
    EXPECT_EQ(opened.notice, "");
    EXPECT_FALSE(opened.brokenFile);
    // The summary counts what an export would write.
    EXPECT_EQ(opened.store.Summary().value().count, 2500);
    // Asking for all 2501 rows still gives only the 2500 valid draws.
    EXPECT_EQ(opened.store.Newest(rows.size()).value(), draws);
    EXPECT_EQ(
        opened.store.Conflicts().value(),
        (std::vector<Conflict>{
            {"20000101-002", "00002", "refresh", "99999", "update", "2024-01-01 10:00:00"},
            {"20000101-001", "00001", "import a.csv", "88888", "update", "2024-01-01 09:00:00"}}));
    // Stored draws still keep their codes: the key holds after the move.
    const std::vector<lottery::Draw> again = {draws[5], {draws[6].issue, "77777"}};
    // draws[5] again is unchanged, and draws[6] with another code is a conflict rather than a
    // second row.
    EXPECT_EQ(opened.store.Store(again, "refresh", kNow).value(), (StoreCounts{0, 1, 1, 0}));
  }
  // After close the file is version 2, and every row, the refused one included, carries lottery
  // 'chongqing'.
  EXPECT_EQ(RunSql(file, "PRAGMA user_version"), "2");
  EXPECT_EQ(RunSql(file, "SELECT count(*) FROM draws"), "2501");
  EXPECT_EQ(RunSql(file, "SELECT count(*) FROM draws WHERE lottery = 'chongqing'"), "2501");
  // The two migrated conflicts plus the one just recorded.
  EXPECT_EQ(RunSql(file, "SELECT count(*) FROM conflicts WHERE lottery = 'chongqing'"), "3");
  // No table or index with version1 in its name is left behind by the migration.
  EXPECT_EQ(RunSql(file, "SELECT count(*) FROM sqlite_schema WHERE name LIKE '%version1%'"), "0");
  EXPECT_EQ(RunSql(file, "PRAGMA integrity_check"), "ok");
  // Opened again, it is simply the current version.
  EXPECT_EQ(OpenArchive().store.Newest(rows.size()).value(), draws);
}

TEST_F(DrawStoreTest, EachLotteryKeepsItsOwnDraws) {
  lottery::Lottery other = lottery::Chongqing();
  // Same rules with a different id, so any separation of draws comes from the id alone.
  other.id = "other";
  const std::vector<lottery::Draw> ours = {{"20160116-023", "13579"}, {"20160116-024", "24680"}};
  const std::vector<lottery::Draw> theirs = {{"20160116-023", "99999"}};
  {
    DrawStore store = OpenArchive().store;
    ASSERT_TRUE(store.Store(ours, "refresh", kNow).ok());
  }
  auto opened = DrawStore::Open(file, other, kNow);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  DrawStore& store = opened.value().store;
  EXPECT_EQ(store.Summary().value(), ArchiveSummary{});
  // The same issue of another game is no conflict.
  EXPECT_EQ(store.Store(theirs, "refresh", kNow).value(), (StoreCounts{1, 0, 0, 0}));
  EXPECT_EQ(store.Newest(10).value(), theirs);
  EXPECT_TRUE(store.Conflicts().value().empty());
  // The Chongqing store still sees only its own two draws.
  EXPECT_EQ(OpenArchive().store.Newest(10).value(), ours);
}

// First starts at the same moment, each making the archive that is not yet
// there: whoever comes second finds the first one's and uses it.
TEST_F(DrawStoreTest, FirstStartsRacingToMakeTheArchiveAllSucceed) {
  constexpr int kRounds = 20;
  constexpr int kStarts = 3;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir raceDir;
    const auto archive = raceDir.path() / kArchiveFileName;
    // A pipe as a starting gate: each child blocks in read until every write end is closed, then
    // all of them open at once.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> starts;
    for (int start = 0; start < kStarts; ++start) {
      const pid_t pid = ::fork();
      ASSERT_NE(pid, -1);
      if (pid == 0) {
        ::close(gate[1]);
        char go;
        (void)::read(gate[0], &go, 1);  // returns once the gate closes
        auto opened = DrawStore::Open(archive, lottery::Chongqing(), kNow);
        // Each child stores a different draw, so the final archive shows that every one of them
        // wrote.
        const std::vector<lottery::Draw> draw = {GeneratedDraws(kStarts)[start]};
        const bool stored = opened && opened.value().store.Store(draw, "refresh", kNow);
        // The reason goes to a file that the parent prints, since the child exits without
        // reporting to the test framework.
        if (!stored) {
          std::ofstream(raceDir.path() / ("error" + std::to_string(start)))
              << (opened ? "store failed" : opened.error().message);
        }
        ::_exit(stored ? 0 : 1);
      }
      starts.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    // Closing both parent ends above released the children. Each must exit with status 0.
    for (std::size_t start = 0; start < starts.size(); ++start) {
      int status = 0;
      ::waitpid(starts[start], &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << ReadBytes(raceDir.path() / ("error" + std::to_string(start)));
    }
    auto opened = DrawStore::Open(archive, lottery::Chongqing(), kNow);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    EXPECT_EQ(opened.value().notice, "");
    // All three draws sit in one archive with no notice, so no start set another's file aside as
    // broken.
    EXPECT_EQ(opened.value().store.Newest(10).value(), GeneratedDraws(kStarts));
    // Stops at the first failing round instead of repeating the same failure.
    if (HasFailure()) break;
  }
}

// Collects every draw the store hands out, in issue order.
std::vector<lottery::Draw> AllDraws(const DrawStore& store) {
  std::vector<lottery::Draw> draws;
  EXPECT_TRUE(store.VisitOldestFirst([&](std::string_view issue, std::string_view code) {
    draws.push_back({std::string(issue), std::string(code)});
  }));
  return draws;
}

// An archive of the first `count` generated draws, closed again.
void MakeArchive(const std::filesystem::path& file, std::size_t count) {
  auto opened = DrawStore::Open(file, lottery::Chongqing(), kNow);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  // The store closes when opened goes out of scope at return, so later opens find a closed file.
  ASSERT_EQ(opened.value().store.Store(GeneratedDraws(count), "import", kNow).value().added,
            static_cast<std::int64_t>(count));
}

// Commits the draws into the file the way a program killed before its
// checkpoint leaves them: in the -wal alone.
void LeaveInTheLog(const std::filesystem::path& file, const std::vector<lottery::Draw>& draws) {
  const pid_t child = ::fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // Auto-checkpoint off keeps the committed pages in the -wal instead of copying them into the
    // main file.
    std::string sql = "PRAGMA wal_autocheckpoint = 0;BEGIN;";
    for (const lottery::Draw& draw : draws) {
      sql += "INSERT INTO draws VALUES('chongqing','" + draw.issue + "','" + draw.code +
             "','killed','2024-01-02 03:04:05');";
    }
    sql += "COMMIT;";
    // Gone without closing, as under kill -9.
    ::_exit(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Larger than the 32-byte WAL header, so the log holds committed frames.
  ASSERT_GT(std::filesystem::file_size(file.string() + "-wal"), 32u);
}

// What SQLite's "How To Corrupt" names: a hot -wal beside a file it was not
// written for. Here draws.db is an older backup put in its place, or gone.
TEST_F(DrawStoreTest, ALogLeftForAnotherFileIsSetAsideAndNeverApplied) {
  struct Case {
    const char* name;
    bool backupStays;  // else nothing is left at the path
    std::function<void(const std::filesystem::path& backup, const std::filesystem::path& archive)>
        replace;
  };
  const std::vector<Case> cases = {
      {"a backup copied over it", true,
       [](const auto& backup, const auto& archive) {
         std::filesystem::copy_file(backup, archive,
                                    std::filesystem::copy_options::overwrite_existing);
       }},
      {"a backup renamed over it", true,
       [](const auto& backup, const auto& archive) { std::filesystem::rename(backup, archive); }},
      {"the file deleted", false,
       [](const auto&, const auto& archive) { std::filesystem::remove(archive); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const auto archive = caseDir.path() / kArchiveFileName;
    const auto backup = caseDir.path() / "backup.db";
    // The backup holds the first 300 draws, and the archive holds 3000 plus 20 more left only in
    // its log.
    MakeArchive(backup, 300);
    MakeArchive(archive, 3000);
    LeaveInTheLog(archive, GeneratedDraws(20, 3000));
    const std::string log = ReadBytes(caseDir.path() / "draws.db-wal");
    // The -wal stays in place while the main file is overwritten, renamed over or removed.
    c.replace(backup, archive);

    auto opened = DrawStore::Open(archive, lottery::Chongqing(), kNow);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // The log goes aside under ".foreign-" and kNow, and the notice says it was not used.
    EXPECT_EQ(opened.value().notice,
              "号码库的日志文件不是为现在的号码库文件写的，已改名为 "
              "draws.db-wal.foreign-20240102-030405，没有用它");
    EXPECT_FALSE(opened.value().brokenFile);
    EXPECT_EQ(ReadBytes(caseDir.path() / "draws.db-wal.foreign-20240102-030405"), log);
    EXPECT_TRUE(std::filesystem::exists(caseDir.path() / "draws.db-shm.foreign-20240102-030405"));
    // Only the backup's own 300 draws, or none once the file is deleted, so the 20 logged draws
    // never landed on the wrong file.
    EXPECT_EQ(AllDraws(opened.value().store),
              c.backupStays ? GeneratedDraws(300) : std::vector<lottery::Draw>{});
    EXPECT_EQ(RunSql(archive, "PRAGMA integrity_check"), "ok");
  }
}

// A killed program's own log is the file's: applied, nothing said.
TEST_F(DrawStoreTest, ALogLeftForTheFileItselfIsApplied) {
  MakeArchive(file, 3000);
  LeaveInTheLog(file, GeneratedDraws(20, 3000));
  OpenedStore opened = OpenArchive();
  EXPECT_EQ(opened.notice, "");
  // The 3000 draws in the file plus the 20 applied from the log.
  EXPECT_EQ(AllDraws(opened.store), GeneratedDraws(3020));
  // Nothing was set aside as foreign.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find("foreign"), std::string::npos);
  }
}

// The file a store opened is gone from its path, or its content is another
// file's: the next write goes to the file at the path, never into the one
// that was unlinked or on top of pages it no longer holds.
TEST_F(DrawStoreTest, AWriteGoesToTheFileAtThePathWhateverHappenedToTheOneOpened) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& backup, const std::filesystem::path& archive)>
        replace;
    std::size_t kept;  // the draws of the file at the path before the write
    const char* notice;
  };
  const std::vector<Case> cases = {
      {"deleted", [](const auto&, const auto& archive) { std::filesystem::remove(archive); }, 0,
       "号码库文件已被删除，已新建号码库"},
      {"another archive renamed over it",
       [](const auto& backup, const auto& archive) { std::filesystem::rename(backup, archive); },
       300, "号码库文件已被替换，已重新打开"},
      {"another archive copied over it",
       [](const auto& backup, const auto& archive) {
         std::filesystem::copy_file(backup, archive,
                                    std::filesystem::copy_options::overwrite_existing);
       },
       300, "号码库文件已被替换，已重新打开"},
  };
  const std::vector<lottery::Draw> later = {{"20160116-023", "13579"}};
  const std::vector<lottery::Draw> latest = {{"20160116-024", "24680"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    const auto archive = caseDir.path() / kArchiveFileName;
    const auto backup = caseDir.path() / "backup.db";
    MakeArchive(backup, 300);
    MakeArchive(archive, 3000);
    {
      // The store stays open across the replacement, so its next Store must notice that the path
      // now names another file or none.
      auto opened = DrawStore::Open(archive, lottery::Chongqing(), kNow);
      ASSERT_TRUE(opened.ok()) << opened.error().message;
      DrawStore& store = opened.value().store;
      c.replace(backup, archive);
      // later's issue is new both to the 300-draw backup and to a freshly made archive, so it
      // counts as added either way.
      ASSERT_EQ(store.Store(later, "update", kNow).value(), (StoreCounts{1, 0, 0, 0}));
      // The notice is handed out once: a second TakeNotice returns empty.
      EXPECT_EQ(store.TakeNotice(), c.notice);
      EXPECT_EQ(store.TakeNotice(), "");
      // The second write goes into the reopened file with nothing new to report.
      ASSERT_EQ(store.Store(latest, "update", kNow).value(), (StoreCounts{1, 0, 0, 0}));
      EXPECT_EQ(store.TakeNotice(), "");
    }
    std::vector<lottery::Draw> expected = GeneratedDraws(c.kept);
    // Expected: the draws of the file now at the path, then both new ones. The 3000 draws of the
    // file first opened are no longer at the path.
    expected.insert(expected.end(), {later[0], latest[0]});
    auto reopened = DrawStore::Open(archive, lottery::Chongqing(), kNow);
    ASSERT_TRUE(reopened.ok()) << reopened.error().message;
    EXPECT_EQ(reopened.value().notice, "");
    EXPECT_EQ(AllDraws(reopened.value().store), expected);
    EXPECT_EQ(RunSql(archive, "PRAGMA integrity_check"), "ok");
  }
}

// Another store of ours writing the same file is no replacement.
TEST_F(DrawStoreTest, AnotherStoreOfOursWritingTheFileIsNoReplacement) {
  DrawStore first = OpenArchive().store;
  // Two stores open on the same file at the same time.
  DrawStore second = OpenArchive().store;
  for (int round = 0; round < 3; ++round) {
    for (DrawStore* store : {&first, &second}) {
      const std::vector<lottery::Draw> one = {
          GeneratedDraws(1, static_cast<std::size_t>(round) * 2 + (store == &first ? 0 : 1))};
      ASSERT_EQ(store->Store(one, "update", kNow).value().added, 1);
      // Each store sees the other's commits and reports nothing.
      EXPECT_EQ(store->TakeNotice(), "");
    }
  }
  // The first store reads all six draws, its own and the second's.
  EXPECT_EQ(AllDraws(first), GeneratedDraws(6));
}

}  // namespace
}  // namespace archive
