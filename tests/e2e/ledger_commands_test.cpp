// The real program's ledger commands: the command line's import judges what
// its draws decide, the export writes every entry oldest first, and the check
// finds the one record a byte was changed in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lanzhou_program.h"
#include "ledger/ledger_store.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono;

// Defaulted == compares a whole run at once, and PrintTo makes gtest print all three fields when a
// comparison fails.
struct Outcome {
  std::string output;
  std::string errors;
  int status = -1;
  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << "output " << testing::PrintToString(outcome.output) << ", errors "
         << testing::PrintToString(outcome.errors) << ", status " << outcome.status;
  }
};

// Reads a file as raw bytes. A missing file yields an empty string.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program with its standard output into a pipe.
Outcome RunProgram(const std::filesystem::path& dir, const std::string& args) {
  const auto out = dir / "out.txt", errors = dir / "errors.txt", status = dir / "status.txt";
  // The brace group pipes the program's stdout through cat, so the program writes to a pipe and
  // not to a file. The program's own $? is echoed to a file, because the pipeline's status is
  // cat's.
  const std::string command = "{ " + LanzhouProgram().string() + " --data-dir " + dir.string() +
                              " " + args + " 2> " + errors.string() + "; echo $? > " +
                              status.string() + "; } | cat > " + out.string();
  // std::system returns the pipeline's result, which is cat's, so it is 0 whatever the program
  // itself returned.
  EXPECT_EQ(std::system(command.c_str()), 0);
  Outcome outcome{Read(out), Read(errors)};
  // If the status file cannot be read, status stays -1.
  std::ifstream(status) >> outcome.status;
  return outcome;
}

// A chongqing units-digit position prediction on the digits 01235 over three periods. Only the
// formula and the first and last issue vary between entries.
ledger::Prediction UnitsDigit(std::string formula, std::string first, std::string last) {
  ledger::Prediction p;
  p.lottery = "chongqing";
  p.kind = "position";
  p.play = "后一定位胆";
  p.position = "5";
  p.formula = std::move(formula);
  p.prediction = "01235";
  p.sets = "01235";
  p.codes = 5;
  p.periods = 3;
  p.firstIssue = std::move(first);
  p.lastIssue = std::move(last);
  p.awaited = 1;
  return p;
}

// The export's header row. An export with no entries consists of this line alone.
const std::string kHeader =
    "recorded_at,lottery,kind,play,position,formula,prediction,first_issue,last_issue,places,"
    "result,hash\n";

class LedgerCommandsTest : public ::testing::Test {
 protected:
  // Two entries recorded at 00:30, before their draws: 061-063 shown, copied
  // and sent, 064-066 shown.
  void Record() {
    // This is 00:30 on 2024-01-02, recorded before any draw of 061 through 066 is imported.
    const local_seconds at = local_days(2024y / January / 2d) + 30min;
    auto opened = ledger::LedgerStore::Open(file, at);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    ledger::LedgerStore& store = opened.value().store;
    const auto first = UnitsDigit("DCC*657", "20240102-061", "20240102-063");
    // The same prediction is published three times with different places. Verify counts them as
    // three records, while the export joins them into one entry with places shown;copied;sent:工作群.
    for (const char* place : {"shown", "copied", "sent:工作群"}) {
      ASSERT_TRUE(store.Publish(first, place, at).ok());
    }
    ASSERT_TRUE(
        store.Publish(UnitsDigit("CEE+741", "20240102-064", "20240102-066"), "shown", at).ok());
  }

  std::string HashOf(std::int64_t seq) {
    auto opened = ledger::LedgerStore::Open(file, local_days(2024y / January / 3d));
    EXPECT_TRUE(opened.ok());
    // Records are numbered from 1, so record seq sits at index seq-1. HashOf(4) is the second
    // entry's record, because records 1-3 are the first entry's three publications.
    return opened.value().store.Rows().value().records.at(seq - 1).hash;
  }

  TempDir dir;
  std::filesystem::path file = dir.path() / ledger::kLedgerFileName;
};

TEST_F(LedgerCommandsTest, AnImportJudgesTheEntriesItsDrawsDecideAndTheExportShowsThem) {
  Record();
  const auto draws = dir.path() / "draws.txt";
  // The units digit 4 misses, 1 hits: the first entry at its 2nd draw.
  std::ofstream(draws) << "20240102-061,12344\n20240102-062,12341\n";
  EXPECT_EQ(RunProgram(dir.path(), "--import-draws " + draws.string()),
            (Outcome{"imported 2, unchanged 0, conflicts 0, rejected 0\n"
                     "ledger entries judged: 1\n",
                     "", 0}));
  // A second import of the same draws finds both unchanged, judges nothing, and so prints no
  // ledger line.
  EXPECT_EQ(RunProgram(dir.path(), "--import-draws " + draws.string()).output,
            "imported 0, unchanged 2, conflicts 0, rejected 0\n");

  const std::string csv =
      kHeader +
      "2024-01-02T00:30:00,chongqing,position,后一定位胆,5,DCC*657,01235,20240102-061,"
      "20240102-063,shown;copied;sent:工作群,hit 2," +
      HashOf(1) +
      "\n"
      "2024-01-02T00:30:00,chongqing,position,后一定位胆,5,CEE+741,01235,20240102-064,"
      "20240102-066,shown,open," +
      HashOf(4) + "\n";
  // With either target, the CSV goes to stdout and the "exported 2" count goes to stderr.
  for (const char* target : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(RunProgram(dir.path(), std::string("--export-ledger ") + target),
              (Outcome{csv, "exported 2\n", 0}));
  }
  const auto exported = dir.path() / "ledger.csv";
  // An existing file at the target is replaced, not appended to. When the CSV is written to a
  // file, the count goes to stdout.
  std::ofstream(exported) << "an older export\n";
  EXPECT_EQ(RunProgram(dir.path(), "--export-ledger " + exported.string()),
            (Outcome{"exported 2\n", "", 0}));
  EXPECT_EQ(Read(exported), csv);
  // Three records of the first entry, one of the second, the judgement.
  EXPECT_EQ(RunProgram(dir.path(), "--verify-ledger"), (Outcome{"ledger ok 5\n", "", 0}));
}

TEST_F(LedgerCommandsTest, OneChangedByteFailsTheCheckAtItsRecord) {
  Record();
  std::string bytes = Read(file);
  const std::size_t at = bytes.find("CEE+741");
  ASSERT_NE(at, std::string::npos);
  // at+4 is the '7' of CEE+741, so the stored field changes while its stored hash stays as it was.
  bytes[at + 4] = '8';  // CEE+841
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  // Entry 4 is the second entry's only record.
  const std::string broken = "ledger broken at entry 4: its fields do not match its hash\n";
  EXPECT_EQ(RunProgram(dir.path(), "--verify-ledger"), (Outcome{broken, "", 1}));
  // The export still writes what is there, and says what it found.
  const Outcome exported = RunProgram(dir.path(), "--export-ledger -");
  EXPECT_EQ(exported.status, 0);
  EXPECT_NE(exported.output.find(",CEE+841,"), std::string::npos) << exported.output;
  // The export reports the verify failure on stderr with the "lanzhou: " prefix but still exits 0,
  // and the ledger file stays byte for byte as it was.
  EXPECT_EQ(exported.errors, "lanzhou: " + broken + "exported 2\n");
  EXPECT_EQ(Read(file), bytes);
}

TEST_F(LedgerCommandsTest, NoLedgerIsAnEmptyOneAndNoneIsMade) {
  // With no ledger file, verify and export both succeed on zero entries. The import then judges
  // nothing and prints no ledger line, and the file is never created.
  EXPECT_EQ(RunProgram(dir.path(), "--verify-ledger"), (Outcome{"ledger ok 0\n", "", 0}));
  EXPECT_EQ(RunProgram(dir.path(), "--export-ledger -"), (Outcome{kHeader, "exported 0\n", 0}));
  const auto draws = dir.path() / "draws.txt";
  std::ofstream(draws) << "20240102-061,12344\n";
  EXPECT_EQ(RunProgram(dir.path(), "--import-draws " + draws.string()).output,
            "imported 1, unchanged 0, conflicts 0, rejected 0\n");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LedgerCommandsTest, AFileThatIsNoLedgerFailsTheCheckAndIsSetAsideByTheExport) {
  // Bytes that are not SQLite. Verify reports them at entry 1 and leaves the file untouched.
  std::ofstream(file) << "not a database at all";
  EXPECT_EQ(RunProgram(dir.path(), "--verify-ledger"),
            (Outcome{"ledger broken at entry 1: not an SQLite file\n", "", 1}));
  EXPECT_EQ(Read(file), "not a database at all");
  const Outcome exported = RunProgram(dir.path(), "--export-ledger -");
  EXPECT_EQ(exported.output, kHeader);
  EXPECT_EQ(exported.status, 0);
  // The export renames the unreadable file to a ledger.db.broken- name and reports this in
  // Chinese. Exactly one such file must exist, holding the original bytes.
  EXPECT_NE(exported.errors.find("已改名为 ledger.db.broken-"), std::string::npos)
      << exported.errors;
  int setAside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("ledger.db.broken-")) {
      EXPECT_EQ(Read(entry.path()), "not a database at all");
      ++setAside;
    }
  }
  EXPECT_EQ(setAside, 1);
}

TEST_F(LedgerCommandsTest, AnExportOntoTheProgramsOwnFilesIsRefused) {
  Record();
  const std::string before = Read(file);
  // Each name is one the export treats as the program's own. Each is refused with status 1 and
  // empty stdout, without writing to the ledger and without creating draws.db.
  for (const char* name : {"ledger.db", "draws.db", "ledger.db-wal", "sz.ini"}) {
    SCOPED_TRACE(name);
    const std::string target = (dir.path() / name).string();
    const Outcome refused = RunProgram(dir.path(), "--export-ledger " + target);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "");
    EXPECT_NE(refused.errors.find("lanzhou: " + target + " is the program's own "),
              std::string::npos)
        << refused.errors;
  }
  EXPECT_EQ(Read(file), before);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "draws.db"));
  // After the refusals, the ledger still verifies with the four records written by Record().
  EXPECT_EQ(RunProgram(dir.path(), "--verify-ledger"), (Outcome{"ledger ok 4\n", "", 0}));
}

}  // namespace
