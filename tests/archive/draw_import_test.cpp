/*
 * Tests ImportDrawFile and ExportDrawFile against a DrawStore. The cases cover a 100000-draw round
 * trip, the accepted line forms, conflict and rejection reporting, unreadable or missing files,
 * and an import killed part way through. Each test makes a fresh archive in a TempDir for the
 * Chongqing lottery with the fixed clock kNow. It writes an input file, runs the import, and
 * checks the summary or report text, the store's contents, or counts read straight from the SQLite
 * file. The raw-SQLite helpers open their own read-only connection, so their counts do not pass
 * through the store under test.
 */
#include "archive/draw_import.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "archive/draw_export.h"
#include "generated_draws.h"
#include "temp_dir.h"

namespace archive {
namespace {

using namespace std::chrono;

// Fixed clock passed to every Open, Import and Store call, so stored times and report text are the
// same on each run.
const local_seconds kNow = local_days(2024y / January / 2d) + 3h + 4min + 5s;

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  // Binary mode keeps \r\n and any leading bytes exactly as written, so the import sees them
  // unaltered.
  std::ofstream(file, std::ios::binary) << content;
}

// Reads the whole file as bytes, so exports are compared byte for byte, line endings included.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Opens the archive for the Chongqing lottery and throws the store's message on failure, so a
// setup error ends the test with its reason. Only the store is kept from the opened result.
DrawStore OpenStore(const std::filesystem::path& file) {
  auto opened = DrawStore::Open(file, lottery::Chongqing(), kNow);
  if (!opened) throw std::runtime_error(opened.error().message);
  return std::move(opened.value().store);
}

TEST(DrawImportTest, ARoundTripOfAHundredThousandDrawsGivesTheSameFile) {
  TempDir dir;
  // The generated draws in export CSV form serve as the import input and also as the expected text
  // of every export.
  const std::string original = DrawCsv(GeneratedDraws(100000));
  WriteFile(dir.path() / "history.csv", original);

  DrawStore first = OpenStore(dir.path() / "first.db");
  auto imported = ImportDrawFile(first, dir.path() / "history.csv", "import", kNow);
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  EXPECT_EQ(ImportSummaryLine(imported.value()),
            "imported 100000, unchanged 0, conflicts 0, rejected 0");
  EXPECT_EQ(ExportDrawFile(first, dir.path() / "exported.csv").value(), 100000);
  // Byte equality shows the export writes exactly the form DrawCsv produces, header and order
  // included.
  EXPECT_EQ(ReadBytes(dir.path() / "exported.csv"), original);

  // A second, empty archive imports the exported file, which proves the export can be imported
  // again and gives the same bytes back.
  DrawStore second = OpenStore(dir.path() / "second.db");
  ASSERT_EQ(ImportDrawFile(second, dir.path() / "exported.csv", "import", kNow).value().imported,
            100000);
  EXPECT_EQ(ExportDrawFile(second, dir.path() / "again.csv").value(), 100000);
  EXPECT_EQ(ReadBytes(dir.path() / "again.csv"), original);

  // Importing the same file again adds nothing.
  EXPECT_EQ(
      ImportSummaryLine(ImportDrawFile(first, dir.path() / "exported.csv", "import", kNow).value()),
      "imported 0, unchanged 100000, conflicts 0, rejected 0");
}

TEST(DrawImportTest, EveryAcceptedFormLandsAsTheSameSortedExport) {
  TempDir dir;
  // One input that mixes leading marker bytes, CRLF endings, a blank line, the undashed issue
  // form, and double tab, space, tab and comma separators, all out of issue order.
  WriteFile(dir.path() / "mixed.txt",
            "\xEF\xBB\xBF"
            "20160117001\t\t22222\r\n"
            "\r\n"
            "20160116-120 11111\r\n"
            "20160117-002\t33333\r\n"
            "20160116-119,00000\r\n");
  DrawStore store = OpenStore(dir.path() / "draws.db");
  ASSERT_EQ(ImportDrawFile(store, dir.path() / "mixed.txt", "import", kNow).value().imported, 4);
  ASSERT_TRUE(ExportDrawFile(store, dir.path() / "out.csv").ok());
  // The export sorts by issue, rewrites 20160117001 in the dashed form, and writes a header with
  // plain LF endings.
  EXPECT_EQ(ReadBytes(dir.path() / "out.csv"),
            "issue,code\n"
            "20160116-119,00000\n"
            "20160116-120,11111\n"
            "20160117-001,22222\n"
            "20160117-002,33333\n");
}

TEST(DrawImportTest, AnImportNeverChangesAStoredDraw) {
  TempDir dir;
  DrawStore store = OpenStore(dir.path() / "draws.db");
  const std::vector<lottery::Draw> refreshed = {{"20160116-023", "13579"},
                                                {"20160116-024", "24680"}};
  // Stored first under source "refresh", so the conflict the import finds records that source as
  // the stored one.
  ASSERT_TRUE(store.Store(refreshed, "refresh", kNow).ok());
  WriteFile(dir.path() / "mine.csv",
            "issue,code\n20160116-023,13579\n20160116-024,00000\n20160116-025,55555\n");

  auto report = ImportDrawFile(store, dir.path() / "mine.csv", "import mine.csv", kNow);
  ASSERT_TRUE(report.ok()) << report.error().message;
  // Traced: 023 matches the stored code (unchanged), 024 differs (conflict), and 025 is new
  // (imported).
  EXPECT_EQ(FormatImportReport(report.value()),
            "imported 1, unchanged 1, conflicts 1, rejected 0\n");
  // The stored 24680 for 024 stays. The import's 00000 appears only in the conflicts list.
  EXPECT_EQ(store.Newest(3).value(),
            (std::vector<lottery::Draw>{
                {"20160116-023", "13579"}, {"20160116-024", "24680"}, {"20160116-025", "55555"}}));
  ASSERT_EQ(store.Conflicts().value().size(), 1u);
  const Conflict conflict = store.Conflicts().value()[0];
  EXPECT_EQ(conflict.storedCode + " " + conflict.storedSource, "24680 refresh");
  EXPECT_EQ(conflict.offeredCode + " " + conflict.offeredSource, "00000 import mine.csv");
}

// Counts rows of the conflicts table through a separate read-only connection, giving -1 if the
// query cannot be prepared or stepped.
std::int64_t ConflictRows(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* count = nullptr;
  std::int64_t rows = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM conflicts", -1, &count, nullptr) == SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW) {
    rows = sqlite3_column_int64(count, 0);
  }
  sqlite3_finalize(count);
  sqlite3_close(db);
  return rows;
}

// The same other code offered twice by a file, then the file again: each
// report counts what the conflicts table gained.
TEST(DrawImportTest, TheConflictCountIsWhatTheConflictsTableGained) {
  TempDir dir;
  const auto archive = dir.path() / "draws.db";
  DrawStore store = OpenStore(archive);
  const std::vector<lottery::Draw> refreshed = {{"20160116-023", "13579"},
                                                {"20160116-024", "24680"}};
  ASSERT_TRUE(store.Store(refreshed, "refresh", kNow).ok());
  // Traced for the first pass: 025 is imported. The second 023/00000 repeats an offer from the
  // same file and counts as unchanged. 023/00000, 024/11111 and 024/22222 are the 3 conflicts. On
  // the second pass every line is already stored or recorded, so all 5 are unchanged.
  WriteFile(dir.path() / "mine.csv",
            "20160116-023,00000\n20160116-023,00000\n20160116-024,11111\n"
            "20160116-024,22222\n20160116-025,55555\n");
  for (const char* expected : {"imported 1, unchanged 1, conflicts 3, rejected 0",
                               "imported 0, unchanged 5, conflicts 0, rejected 0"}) {
    SCOPED_TRACE(expected);
    // Read before each pass, so the reported conflicts are compared with the rows that this pass
    // alone added.
    const std::int64_t before = ConflictRows(archive);
    auto report = ImportDrawFile(store, dir.path() / "mine.csv", "import mine.csv", kNow);
    ASSERT_TRUE(report.ok()) << report.error().message;
    EXPECT_EQ(ImportSummaryLine(report.value()), expected);
    EXPECT_EQ(ConflictRows(archive) - before, report.value().conflicts);
  }
}

TEST(DrawImportTest, TheReportListsTwentyRejectedLinesThenCountsTheRest) {
  TempDir dir;
  std::string text = "issue,code\n20160116-001,11111\n";
  for (int i = 0; i < 21; ++i) text += "20160116-121,11111\n";
  text += "20160230-001,11111\n20160116-002,1111\n";
  WriteFile(dir.path() / "bad.csv", text);
  DrawStore store = OpenStore(dir.path() / "draws.db");

  auto report = ImportDrawFile(store, dir.path() / "bad.csv", "import", kNow);
  ASSERT_TRUE(report.ok()) << report.error().message;
  std::string expected = "imported 1, unchanged 0, conflicts 0, rejected 23\n";
  for (int line = 3; line <= 22; ++line) {
    expected += "line " + std::to_string(line) + ": sequence 121 outside 001-120\n";
  }
  expected += "and 3 more rejected lines\n";
  EXPECT_EQ(FormatImportReport(report.value()), expected);
}

TEST(DrawImportTest, AFileItCannotReadLeavesTheArchiveAsItWas) {
  TempDir dir;
  DrawStore store = OpenStore(dir.path() / "draws.db");
  const std::vector<lottery::Draw> stored = {{"20160116-023", "13579"}};
  ASSERT_TRUE(store.Store(stored, "refresh", kNow).ok());
  // Eleven bytes including NUL bytes, so the file exists but is not text. missing.csv is never
  // written at all.
  WriteFile(dir.path() / "photo.jpg", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11));

  for (const char* name : {"photo.jpg", "missing.csv"}) {
    auto report = ImportDrawFile(store, dir.path() / name, "import", kNow);
    ASSERT_FALSE(report.ok()) << name;
    // Whether the file cannot be read as text or does not exist, the archive still holds just the
    // one stored draw.
    EXPECT_EQ(store.Newest(10).value(), stored) << name;
  }
  // The error message is the file path followed by the reason.
  EXPECT_EQ(ImportDrawFile(store, dir.path() / "photo.jpg", "import", kNow).error().message,
            (dir.path() / "photo.jpg").string() + ": not a text file");
}

// Counts rows of the draws table like ConflictRows. The one-second busy timeout makes the read
// wait on the child's write lock rather than fail at once, and a failed read gives -1, so the
// polling loop keeps waiting.
std::int64_t StoredCount(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_busy_timeout(db, 1000);
  sqlite3_stmt* count = nullptr;
  std::int64_t stored = -1;
  if (sqlite3_prepare_v2(db, "SELECT count(*) FROM draws", -1, &count, nullptr) == SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW) {
    stored = sqlite3_column_int64(count, 0);
  }
  sqlite3_finalize(count);
  sqlite3_close(db);
  return stored;
}

TEST(DrawImportTest, AKilledImportLosesAtMostItsLastTransaction) {
  TempDir dir;
  const auto archive = dir.path() / "draws.db";
  // 40 full batches plus 7 draws, so the import spans many transactions and the kill is likely to
  // land inside one.
  const auto draws = GeneratedDraws(40 * kImportBatch + 7);
  WriteFile(dir.path() / "history.csv", DrawCsv(draws));
  OpenStore(archive);  // made before the race, so only the import writes

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  // The child opens its own store. _exit leaves without running the parent's test teardown or
  // static destructors in the child.
  if (child == 0) {
    auto opened = DrawStore::Open(archive, lottery::Chongqing(), kNow);
    // Killed mid-import: its outcome is never seen.
    if (opened) {
      (void)ImportDrawFile(opened.value().store, dir.path() / "history.csv", "import", kNow);
    }
    _exit(0);
  }
  // Waits until at least one batch has committed, then kills the child while later batches are
  // likely still being written.
  while (StoredCount(archive) < static_cast<std::int64_t>(kImportBatch)) {
    std::this_thread::sleep_for(milliseconds(1));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the import ended before it was killed";

  auto reopened = DrawStore::Open(archive, lottery::Chongqing(), kNow);
  ASSERT_TRUE(reopened.ok()) << reopened.error().message;
  EXPECT_EQ(reopened.value().notice, "");  // the integrity check passed
  DrawStore& store = reopened.value().store;
  const std::int64_t kept = store.Summary().value().count;
  // Only whole batches survive the kill, so the kept count is a multiple of kImportBatch.
  EXPECT_EQ(kept % static_cast<std::int64_t>(kImportBatch), 0) << kept;
  // Fewer than all draws, otherwise the kill came after the import had finished.
  EXPECT_LT(kept, static_cast<std::int64_t>(draws.size()));
  // The kept draws are the file's first ones in order, so batches were committed in file order.
  EXPECT_EQ(store.Newest(static_cast<std::size_t>(kept)).value(),
            std::vector<lottery::Draw>(draws.begin(), draws.begin() + kept));

  // Importing the same file again adds exactly the draws lost to the kill and finds every kept one
  // unchanged.
  auto resumed = ImportDrawFile(store, dir.path() / "history.csv", "import", kNow);
  ASSERT_TRUE(resumed.ok()) << resumed.error().message;
  EXPECT_EQ(resumed.value().imported, static_cast<std::int64_t>(draws.size()) - kept);
  EXPECT_EQ(resumed.value().unchanged, kept);
}

}  // namespace
}  // namespace archive
