// The real program against the real mirror: every draw of the refreshes lands
// in the archive, survives a restart, and feeds the trend chart; the 回测
// page's archive strip imports and exports draw files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process/child_process.h"
#include "mirror_draws.h"
#include "storage/ini_file.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono;

// Directory of the built program and of the mirror, set at build time.
const std::filesystem::path kBin = LANZHOU_TEST_BIN_DIR;

class ArchiveConsoleTest : public ::testing::Test {
 protected:
  // Writes the mirror's draw file: all 120 draws of 2014-01-04 and 50 of 2014-01-05, 170 lines of
  // issue,code from SimulatedDraw, so the test can recompute any code.
  void SetUp() override {
    drawsFile = dir.path() / "mirror_draws.txt";
    std::ofstream out(drawsFile);
    for (auto [day, last] : {std::pair{2014y / January / 4d, 120}, {2014y / January / 5d, 50}}) {
      for (int sequence = 1; sequence <= last; ++sequence) {
        const lottery::Draw draw = drawd::SimulatedDraw({day, sequence});
        out << draw.issue << ',' << draw.code << '\n';
      }
    }
  }

  void StartMirror() {
    mirror.emplace(std::vector<std::string>{(kBin / "lanzhou-drawd").string(), "--port", "0",
                                            "--draws", drawsFile.string()});
    ASSERT_TRUE(mirror->started());
    const std::string banner = mirror->ReadLine(10000).value_or("");
    const std::size_t at = banner.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << banner;
    const std::string base = banner.substr(at);
    for (const char* key : {"history", "feed1", "feed2", "video", "announcement"}) {
      ASSERT_TRUE(storage::WriteIniKey(dir.path() / "sources.ini", "sources", key, base).ok());
    }
  }

  // Every console uses the temporary directory as its data directory, so the archive carries over
  // between consoles in one test.
  ChildProcess Console(const std::vector<std::string>& extra) {
    std::vector<std::string> argv{(kBin / "lanzhou").string(), "--console", "--data-dir",
                                  dir.path().string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return ChildProcess(argv);
  }

  // Reads the whole file in binary, so line endings come back exactly as written.
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  TempDir dir;
  std::filesystem::path drawsFile;
  // Optional so the mirror can be reset and started again within one test.
  std::optional<ChildProcess> mirror;
};

TEST_F(ArchiveConsoleTest, RefreshesFillTheArchiveItOutlivesARestartAndFeedsTheChart) {
  StartMirror();
  {
    ChildProcess console = Console({"--clock", "2014-01-05T14:25:00"});
    ASSERT_TRUE(console.started());
    // 170 rows: 120 from 2014-01-04 and 50 from 2014-01-05 at 14:25.
    EXPECT_EQ(console.Ask("count 列表框_开奖"), "170");
    EXPECT_EQ(console.Ask("text 标签_号码库"), "号码库：170 期，20140104-001 至 20140105-050");
    // 50 draw rows, oldest first, then the four summary rows.
    EXPECT_EQ(console.Ask("count 走势图_号码"), "54");
    // Row 49 is the last draw row, which holds the newest draw, 050.
    EXPECT_EQ(console.Ask("cell 走势图_号码 49 0"), "20140105-050");
    const std::string newest = drawd::SimulatedCode(2014y / January / 5d, 50);
    EXPECT_EQ(console.Ask("cell 走势图_号码 49 1"), newest);
    const std::string units(1, newest[4]);
    // Column 2 + d holds the units digit d of the newest code, so a code ending in 7 puts 7 in
    // column 9.
    EXPECT_EQ(console.Ask("cell 走势图_号码 49 " + std::to_string(2 + (newest[4] - '0'))), units);
    // Row 50 is the first of the summary rows.
    EXPECT_EQ(console.Ask("cell 走势图_号码 50 0"), "出现次数");
    console.WriteLine("select 组合框_走势期数 0");  // 30期
    // 30 draw rows plus the four summary rows.
    EXPECT_EQ(console.Ask("count 走势图_号码"), "34");
    console.WriteLine("quit");
  }
  // The mirror is gone: a restart still has every draw, and a new day's draws add to them.
  mirror.reset();
  // The appended draw is 051, one past the 050 the archive already holds, and the restarted mirror
  // serves it.
  std::ofstream(drawsFile, std::ios::app) << "20140105-051,12345\n";
  StartMirror();
  ChildProcess console = Console({"--clock", "2014-01-05T14:35:00"});
  ASSERT_TRUE(console.started());
  // The count grows by one, to 171.
  EXPECT_EQ(console.Ask("text 标签_号码库"), "号码库：171 期，20140104-001 至 20140105-051");
  console.WriteLine("set 编辑框_号码文件 " + (dir.path() / "export.csv").string());
  console.WriteLine("click 超级按钮_导出号码");
  EXPECT_EQ(console.Ask("text 标签_号码库"), "exported 171");
  const std::string exported = Read(dir.path() / "export.csv");
  // rfind at position 0 checks that the file starts with the header line and then the oldest draw.
  EXPECT_EQ(exported.rfind("issue,code\n20140104-001,", 0), 0u);
  EXPECT_NE(exported.find("\n20140105-051,12345\n"), std::string::npos);
}

TEST_F(ArchiveConsoleTest, ImportThroughThePageCountsWhatItTookAndRefused) {
  const auto file = dir.path() / "mine.txt";
  // Three of the five lines are accepted, in comma, tab and space forms, the last written without
  // a dash; 121 is out of range and 1234x is not five digits, so two are refused.
  std::ofstream(file) << "issue,code\n20240101-001,12345\n20240101-002\t67890\n"
                         "20240101003 13579\n20240101-121,11111\n20240101-004,1234x\n";
  ChildProcess console = Console({"--no-start"});
  ASSERT_TRUE(console.started());
  console.WriteLine("set 编辑框_号码文件 " + file.string());
  console.WriteLine("click 超级按钮_导入号码");
  EXPECT_EQ(console.Ask("text 标签_号码库"), "imported 3, unchanged 0, conflicts 0, rejected 2");
  console.WriteLine("click 超级按钮_导入号码");
  // The same file again finds all three draws already stored with equal codes.
  EXPECT_EQ(console.Ask("text 标签_号码库"), "imported 0, unchanged 3, conflicts 0, rejected 2");
  // The chart follows the archive at once.
  EXPECT_EQ(console.Ask("count 走势图_号码"), "7");
  EXPECT_EQ(console.Ask("cell 走势图_号码 2 1"), "13579");
}

// Runs the program with the arguments; its standard output and exit status.
std::pair<std::string, int> RunProgram(const std::filesystem::path& dir, const std::string& args) {
  const auto output = dir / "output.txt";
  // Output and errors go through the shell into one file; WEXITSTATUS takes the exit code out of
  // system's result.
  const std::string command = (kBin / "lanzhou").string() + " --data-dir " + dir.string() + " " +
                              args + " > " + output.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(output, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return {text.str(), WEXITSTATUS(status)};
}

// Another draws.db moved in while the window runs: the next import goes into
// it, and the page says that the archive was opened again.
TEST_F(ArchiveConsoleTest, AnArchiveReplacedUnderTheWindowIsOpenedAgainAndSaidSo) {
  const auto first = dir.path() / "first.txt", second = dir.path() / "second.txt";
  std::ofstream(first) << "20240101-001,12345\n20240101-002,67890\n";
  std::ofstream(second) << "20240102-001,11111\n";
  TempDir other;
  const auto otherFile = other.path() / "other.txt";
  std::ofstream(otherFile) << "20230505-050,55555\n";
  // Builds a second draws.db in another directory holding one 2023 draw, to be moved in later.
  ASSERT_EQ(RunProgram(other.path(), "--import-draws " + otherFile.string()).second, 0);

  ChildProcess console = Console({"--no-start"});
  ASSERT_TRUE(console.started());
  console.WriteLine("set 编辑框_号码文件 " + first.string());
  console.WriteLine("click 超级按钮_导入号码");
  EXPECT_EQ(console.Ask("text 标签_号码库"), "imported 2, unchanged 0, conflicts 0, rejected 0");
  // The rename replaces the live draws.db while the console still runs.
  std::filesystem::rename(other.path() / "draws.db", dir.path() / "draws.db");
  console.WriteLine("set 编辑框_号码文件 " + second.string());
  console.WriteLine("click 超级按钮_导入号码");
  EXPECT_EQ(console.Ask("text 标签_号码库"), "imported 1, unchanged 0, conflicts 0, rejected 0");
  EXPECT_EQ(console.Ask("text 标签_回测进度"), "号码库文件已被替换，已重新打开");
  console.WriteLine("quit");
  // Only the moved-in draw and the second import remain; the first import's two draws left with
  // the replaced file.
  EXPECT_EQ(RunProgram(dir.path(), "--export-draws -").first,
            "issue,code\n20230505-050,55555\n20240102-001,11111\nexported 2\n");
}

TEST_F(ArchiveConsoleTest, WithoutTheStartTheStripStillSaysWhatTheArchiveHolds) {
  const auto file = dir.path() / "mine.txt";
  std::ofstream(file) << "20240101-001,12345\n20240101-002,67890\n20240102-120,13579\n";
  ASSERT_EQ(RunProgram(dir.path(), "--import-draws " + file.string()).second, 0);
  ChildProcess console = Console({"--no-start"});
  ASSERT_TRUE(console.started());
  EXPECT_EQ(console.Ask("text 标签_号码库"), "号码库：3 期，20240101-001 至 20240102-120");
  console.WriteLine("quit");
}

TEST_F(ArchiveConsoleTest, TheCommandLineImportsAndExportsWithoutAWindow) {
  const auto file = dir.path() / "mine.txt";
  std::ofstream(file)
      << "\xEF\xBB\xBFissue,code\r\n20240101-001,12345\r\n\r\n20240101-002\t67890\r\n"
         "20240101-121,11111\r\n";
  EXPECT_EQ(RunProgram(dir.path(), "--import-draws " + file.string()),
            (std::pair<std::string, int>{"imported 2, unchanged 0, conflicts 0, rejected 1\nline "
                                         "5: sequence 121 outside 001-120\n",
                                         0}));
  const auto exported = dir.path() / "all.csv";
  EXPECT_EQ(RunProgram(dir.path(), "--export-draws " + exported.string()),
            (std::pair<std::string, int>{"exported 2\n", 0}));
  // The export writes plain newline endings whatever the imported file used.
  EXPECT_EQ(Read(exported), "issue,code\n20240101-001,12345\n20240101-002,67890\n");
  // The export imports again to the same draws.
  EXPECT_EQ(RunProgram(dir.path(), "--import-draws " + exported.string()).first,
            "imported 0, unchanged 2, conflicts 0, rejected 0\n");
  // A missing import file ends with exit status 1.
  EXPECT_EQ(RunProgram(dir.path(), "--import-draws " + (dir.path() / "none.txt").string()).second,
            1);
}

// The program with its standard output into a pipe: what came through the
// pipe, what it said on its error stream, and its exit status.
struct Piped {
  std::string output;
  std::string errors;
  int status = -1;
  // Defaulted equality compares all three fields at once, and PrintTo makes a mismatch readable in
  // the failure message.
  bool operator==(const Piped&) const = default;
  friend void PrintTo(const Piped& piped, std::ostream* out) {
    *out << "output " << testing::PrintToString(piped.output) << ", errors "
         << testing::PrintToString(piped.errors) << ", status " << piped.status;
  }
};

Piped RunIntoPipe(const std::filesystem::path& dir, const std::string& args) {
  const auto out = dir / "piped.txt", errors = dir / "errors.txt", status = dir / "status.txt";
  // Runs from the data directory, so a file named '-' would land there; stdout goes through a pipe
  // to cat, stderr to its own file, and the shell writes the exit status to a file because the
  // pipeline's own status is cat's.
  const std::string command = "cd " + dir.string() + " && { " + (kBin / "lanzhou").string() +
                              " --data-dir " + dir.string() + " " + args + " 2> " +
                              errors.string() + "; echo $? > " + status.string() + "; } | cat > " +
                              out.string();
  // This status is the pipeline's, so 0 only says the shell ran.
  EXPECT_EQ(std::system(command.c_str()), 0);
  Piped piped;
  std::ifstream(status) >> piped.status;
  std::ifstream in(out, std::ios::binary), err(errors, std::ios::binary);
  std::ostringstream output, said;
  output << in.rdbuf();
  said << err.rdbuf();
  return {output.str(), said.str(), piped.status};
}

TEST_F(ArchiveConsoleTest, AnExportToTheStandardOutputGoesThroughAPipe) {
  const auto file = dir.path() / "mine.txt";
  std::ofstream(file) << "20240101-001,12345\n20240101-002,67890\n";
  ASSERT_EQ(RunProgram(dir.path(), "--import-draws " + file.string()).second, 0);
  const std::string csv = "issue,code\n20240101-001,12345\n20240101-002,67890\n";
  // Both - and /dev/stdout must name the standard output.
  for (const char* target : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(RunIntoPipe(dir.path(), std::string("--export-draws ") + target),
              (Piped{csv, "exported 2\n", 0}));
  }
  // Sent to a log the shell appends to, the standard output stays that log.
  const auto log = dir.path() / "log.txt";
  std::ofstream(log) << "earlier\n";
  // With >> the shell opens the log for appending, and the export must keep that, so the earlier
  // line stays first.
  const std::string appending = (kBin / "lanzhou").string() + " --data-dir " + dir.path().string() +
                                " --export-draws /dev/stdout >> " + log.string() + " 2>/dev/null";
  EXPECT_EQ(std::system(appending.c_str()), 0);
  EXPECT_EQ(Read(log), "earlier\n" + csv);
  // Imported at the same time, the report stays out of the draws too.
  EXPECT_EQ(RunIntoPipe(dir.path(), "--import-draws " + file.string() + " --export-draws -"),
            (Piped{csv, "imported 0, unchanged 2, conflicts 0, rejected 0\nexported 2\n", 0}));
  // '-' is never taken as a file name.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
}

// The live archive and the other files of the data directory are never an
// export's target, on the command line or on the page.
TEST_F(ArchiveConsoleTest, AnExportOntoTheProgramsOwnFilesIsRefused) {
  const auto file = dir.path() / "mine.txt";
  std::ofstream(file) << "20240101-001,12345\n20240101-002,67890\n";
  ASSERT_EQ(RunProgram(dir.path(), "--import-draws " + file.string()).second, 0);
  // sz.ini exists with content and push.ini does not, so a refusal must neither change the one nor
  // create the other.
  std::ofstream(dir.path() / "sz.ini") << "[settings]\r\n";
  // A symlink to draws.db is refused under draws.db's name, so the check follows links.
  std::filesystem::create_symlink(dir.path() / "draws.db", dir.path() / "archive-link.csv");
  for (const char* name : {"draws.db", "archive-link.csv", "sz.ini", "push.ini"}) {
    SCOPED_TRACE(name);
    const std::string target = (dir.path() / name).string();
    // Each refusal ends with status 1 and a message naming the program's own file.
    EXPECT_EQ(RunProgram(dir.path(), "--export-draws " + target),
              (std::pair<std::string, int>{
                  "lanzhou: " + target + " is the program's own " +
                      (name == std::string("archive-link.csv") ? std::string("draws.db")
                                                               : std::string(name)) +
                      ": choose another file\n",
                  1}));
  }
  EXPECT_EQ(Read(dir.path() / "sz.ini"), "[settings]\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "push.ini"));

  ChildProcess console = Console({"--no-start"});
  ASSERT_TRUE(console.started());
  console.WriteLine("set 编辑框_号码文件 " + (dir.path() / "draws.db").string());
  console.WriteLine("click 超级按钮_导出号码");
  EXPECT_EQ(console.Ask("text 标签_号码库"),
            "导出失败：" + (dir.path() / "draws.db").string() +
                " is the program's own draws.db: choose another file");
  console.WriteLine("quit");
  EXPECT_EQ(RunProgram(dir.path(), "--export-draws -").first,
            "issue,code\n20240101-001,12345\n20240101-002,67890\nexported 2\n");
}

// The way to put a backup back: the running window reads the restored draws
// at once and writes on into them.
TEST_F(ArchiveConsoleTest, ARestoreTakesEffectAtOnceInARunningWindow) {
  const auto mine = dir.path() / "mine.txt", more = dir.path() / "more.txt";
  const auto backup = dir.path() / "backup.db";
  std::ofstream(mine) << "20240101-001,12345\n20240101-002,67890\n";
  std::ofstream(more) << "20240101-003,13579\n";
  ASSERT_EQ(RunProgram(dir.path(), "--import-draws " + mine.string()).second, 0);
  // The backup holds the two draws present at this point.
  EXPECT_EQ(RunProgram(dir.path(), "--backup-archive " + backup.string()),
            (std::pair<std::string, int>{"backed up 2 draws to " + backup.string() + "\n", 0}));
  // A third draw goes in after the backup, so the live archive holds 3 and the backup 2.
  ASSERT_EQ(RunProgram(dir.path(), "--import-draws " + more.string()).second, 0);

  ChildProcess console = Console({"--no-start"});
  ASSERT_TRUE(console.started());
  EXPECT_EQ(console.Ask("text 标签_号码库"), "号码库：3 期，20240101-001 至 20240101-003");
  // The restore runs as a separate process while the console still has the archive open.
  const auto [restored, status] = RunProgram(dir.path(), "--restore-archive " + backup.string());
  EXPECT_EQ(status, 0);
  const std::string said = "restored 2 draws from " + backup.string() +
                           "; the archive before is kept as draws.db.before-restore-";
  ASSERT_EQ(restored.substr(0, said.size()), said);
  // The kept file's name runs from draws.db.before-restore- to the end of the line; its ending is
  // not fixed, so it is read from the output.
  const std::size_t at = restored.find("draws.db.before-restore-");
  const std::string kept = restored.substr(at, restored.find('\n', at) - at);

  console.WriteLine("set 编辑框_号码文件 " + (dir.path() / "now.csv").string());
  console.WriteLine("click 超级按钮_导出号码");
  // The running window already exports the two restored draws, without a restart.
  EXPECT_EQ(console.Ask("text 标签_号码库"), "exported 2");
  EXPECT_EQ(Read(dir.path() / "now.csv"), "issue,code\n20240101-001,12345\n20240101-002,67890\n");
  console.WriteLine("set 编辑框_号码文件 " + more.string());
  console.WriteLine("click 超级按钮_导入号码");
  EXPECT_EQ(console.Ask("text 标签_号码库"), "imported 1, unchanged 0, conflicts 0, rejected 0");
  // Unlike the replaced-archive case, the progress label stays empty after a restore.
  EXPECT_EQ(console.Ask("text 标签_回测进度"), "");
  console.WriteLine("quit");
  // The archive as it was before the restore is there to go back to.
  EXPECT_EQ(RunProgram(dir.path(), "--restore-archive " + (dir.path() / kept).string()).second, 0);
  EXPECT_EQ(RunProgram(dir.path(), "--export-draws -").first,
            "issue,code\n20240101-001,12345\n20240101-002,67890\n20240101-003,13579\nexported 3\n");
}

}  // namespace
