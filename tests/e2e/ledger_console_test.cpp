// The real program on the console's clock, against the local mirror and a
// local webhook: the plans it shows, copies and sends automatically are each
// recorded once with every place they went, judged on the draws that arrive as
// the plan text judges them, and the file they are in tells one changed byte.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "child_process/child_process.h"
#include "mirror_draws.h"
#include "push_harness.h"
#include "storage/ini_file.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono;

// The directory of the built lanzhou and lanzhou-drawd binaries, fixed at build time.
const std::filesystem::path kBin = LANZHOU_TEST_BIN_DIR;

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits at every occurrence of the separator and keeps empty parts. For example, "a\n" splits
// into {"a", ""}, which is why the export below gives five parts.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(separator, at);
    parts.emplace_back(text.substr(at, end - at));
    if (end == std::string_view::npos) return parts;
    at = end + separator.size();
  }
}

// stderr is folded into output by 2>&1, so a run has only one text.
struct Outcome {
  std::string output;
  int status = -1;
  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << testing::PrintToString(outcome.output) << ", status " << outcome.status;
  }
};

Outcome RunProgram(const std::filesystem::path& dir, const std::string& args) {
  // The output file sits beside the data directory, not inside it, and is removed once it has been
  // read.
  const auto output = dir.parent_path() / (dir.filename().string() + ".out");
  const std::string command = (kBin / "lanzhou").string() + " --data-dir " + dir.string() + " " +
                              args + " > " + output.string() + " 2>&1";
  const int status = std::system(command.c_str());
  Outcome outcome{Read(output), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  std::filesystem::remove(output);
  return outcome;
}

// The record whose result is `result`, as the file numbers it.
std::string SeqOf(const std::filesystem::path& file, const std::string& result) {
  // Opens the ledger read-only and returns, as text, the seq of the first record whose result
  // equals result, or "none" when no row matches.
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT seq FROM records WHERE result=?1", -1, &statement, nullptr);
  sqlite3_bind_text(statement, 1, result.c_str(), -1, SQLITE_TRANSIENT);
  std::string seq = sqlite3_step(statement) == SQLITE_ROW
                        ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                        : "none";
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return seq;
}

// What the plan text says of the window "051—053": "hit K", "miss" or "open",
// and the digits it predicted.
struct PlanVerdict {
  std::string result;
  std::string digits;
};

// Maps each window to its verdict. The plan text carries the four literal characters \r\n as its
// line breaks, so lines are split on those characters and not on CR LF.
std::map<std::string, PlanVerdict> VerdictsOf(const std::string& planText) {
  std::map<std::string, PlanVerdict> verdicts;
  for (const std::string& line : Split(planText, "\\r\\n")) {
    // The full-width parentheses are three UTF-8 bytes each, hence the +3 offsets below.
    const std::size_t open = line.find("（"), close = line.find("）");
    if (line.size() < 9 || open == std::string::npos || close == std::string::npos) continue;
    // The window is the text before 后, for example "051—053" in a line such as
    // "051—053后一定位胆（01235）等待".
    const std::string window = line.substr(0, line.find("后"));
    PlanVerdict verdict;
    verdict.digits = line.substr(open + 3, close - open - 3);
    const std::string after = line.substr(close + 3);
    if (after.find("等待") != std::string::npos) {
      verdict.result = "open";
    } else if (after.find("错了") != std::string::npos) {
      verdict.result = "miss";
    } else if (after.find("中了") != std::string::npos) {
      // first is the window's first sequence, and hit is the number at the start of the text after
      // the parenthesis. For example, window 051—053 with a hit at 052 gives 52-51+1, which is
      // "hit 2". A line with none of the three words keeps an empty result.
      const int first = std::stoi(window.substr(0, 3)), hit = std::stoi(after.substr(0, 3));
      verdict.result = "hit " + std::to_string(hit - first + 1);
    }
    verdicts[window] = verdict;
  }
  return verdicts;
}

class LedgerConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The draws file lives next to the temporary directory and is removed in TearDown.
    drawsFile = dir.path().parent_path() / (dir.path().filename().string() + ".draws");
    std::ofstream out(drawsFile);
    // 120 draws of 2014-01-04 and the first 50 of 2014-01-05, which gives the 170 the console
    // count checks. Each code is the one drawd::SimulatedDraw gives for its day and sequence.
    for (auto [day, last] : {std::pair{2014y / January / 4d, 120}, {2014y / January / 5d, 50}}) {
      for (int sequence = 1; sequence <= last; ++sequence) {
        const lottery::Draw draw = drawd::SimulatedDraw({day, sequence});
        out << draw.issue << ',' << draw.code << '\n';
      }
    }
  }
  void TearDown() override { std::filesystem::remove(drawsFile); }

  void StartMirror() {
    mirror.emplace(std::vector<std::string>{(kBin / "lanzhou-drawd").string(), "--port", "0",
                                            "--draws", drawsFile.string()});
    ASSERT_TRUE(mirror->started());
    const std::string banner = mirror->ReadLine(10000).value_or("");
    const std::size_t at = banner.find("http://127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << banner;
    for (const char* key : {"history", "feed1", "feed2", "video", "announcement"}) {
      ASSERT_TRUE(
          storage::WriteIniKey(dir.path() / "sources.ini", "sources", key, banner.substr(at)).ok());
    }
  }

  void WriteGroup() {
    const auto ini = dir.path() / "push.ini";
    // A single checked webhook group named 工作群, aimed at the local PlatformServer. The file is
    // then made readable and writable by its owner only.
    std::ofstream(ini) << "[工作群]\ntype=webhook\nurl=" << webhook.Url("/hook") << "\nchecked=1\n";
    std::filesystem::permissions(
        ini, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }

  // The draw of 2014-01-05's `sequence`, its units digit one the newest
  // entry predicts or one it does not.
  void Draw(ChildProcess& console, int sequence, bool hit) {
    // Column 3 of row 0 holds the five digits the newest entry predicts.
    const std::string predicted = console.Ask("cell 超级列表框_战绩 0 3");
    ASSERT_EQ(predicted.size(), 5u) << predicted;
    char units = '0';
    while ((predicted.find(units) != std::string::npos) != hit) ++units;
    const lottery::Draw draw = drawd::SimulatedDraw({2014y / January / 5d, sequence});
    // The draw is appended to the mirror's file with its simulated code except for that units
    // digit.
    std::ofstream(drawsFile, std::ios::app)
        << draw.issue << ',' << draw.code.substr(0, 4) << units << '\n';
    // A minute at a time up to its draw minute (every ten minutes by day).
    for (int minute = 0; minute < 10 && console.Ask("cell 列表框_开奖 0 0") != draw.issue;
         ++minute) {
      ASSERT_TRUE(console.WriteLine("wait 60000"));
    }
    ASSERT_EQ(console.Ask("cell 列表框_开奖 0 0"), draw.issue);
  }

  TempDir dir;
  std::filesystem::path drawsFile;
  std::optional<ChildProcess> mirror;
  // The webhook answers every request with errcode 0.
  push_test::PlatformServer webhook{R"({"errcode":0,"errmsg":"ok"})"};
};

TEST_F(LedgerConsoleTest, ShownCopiedAndSentPlansAreRecordedOnceAndJudgedAsThePlanTextJudges) {
  StartMirror();
  WriteGroup();
  std::string planText;
  {
    // The console runs on a clock fixed to start at 14:25 on 2014-01-05.
    ChildProcess console({(kBin / "lanzhou").string(), "--console", "--data-dir",
                          dir.path().string(), "--clock", "2014-01-05T14:25:00"});
    ASSERT_TRUE(console.started());
    ASSERT_EQ(console.Ask("count 列表框_开奖"), "170");
    // Turns on automatic group sending and position updates, then presses one-key start, starts
    // the set and copies it. After this the first entry shows window 051—053 and places 显示、复制.
    for (const char* action :
         {"click 选择框_自动群发", "click 选择框_定位更新", "click 超级按钮_一键开启",
          "click 按钮_集合开始", "click 按钮_集合复制"}) {
      ASSERT_TRUE(console.WriteLine(action));
    }
    EXPECT_EQ(console.Ask("checked 选择框_集合自动"), "1");
    EXPECT_EQ(console.Ask("lastmessage"), "信息：\\t复制成功");
    EXPECT_EQ(console.Ask("count 超级列表框_战绩"), "1");
    EXPECT_EQ(console.Ask("cell 超级列表框_战绩 0 4"), "20140105-051—053");
    EXPECT_EQ(console.Ask("cell 超级列表框_战绩 0 6"), "显示、复制");
    // 051 misses, 052 hits the first plan; 053 misses the one after it.
    Draw(console, 51, false);
    Draw(console, 52, true);
    Draw(console, 53, false);
    planText = console.Ask("text 编辑框_后一结果");
    // The first plan ended with its hit at 052, which produced a second plan, so the list now
    // holds two entries.
    EXPECT_EQ(console.Ask("count 超级列表框_战绩"), "2");
    EXPECT_EQ(console.Ask("cell 超级列表框_战绩 0 5"), "等待");
    // Row 0 is the newest entry, so the settled first plan is row 1.
    EXPECT_EQ(console.Ask("cell 超级列表框_战绩 1 5"), "中 第2期");
    EXPECT_EQ(console.Ask("text 标签_战绩汇总"),
              "已发布 2 个计划：中 1，挂 0，命中率 100.0%，偶然期望 87.5%");
    console.WriteLine("quit");
  }
  // One send a draw, each holding the open line of the plan of its time: the
  // first's after 051, the second's after 052 and 053.
  const std::vector<push_test::Received> sent = webhook.Requests();
  // One webhook request was made for each of the three draws.
  ASSERT_EQ(sent.size(), 3u);

  const Outcome exported = RunProgram(dir.path(), "--export-ledger -");
  ASSERT_EQ(exported.status, 0) << exported.output;
  const std::vector<std::string> lines = Split(exported.output, "\n");
  // The count line comes from stderr, folded in after the CSV by 2>&1.
  ASSERT_EQ(lines.size(), 5u) << exported.output;  // header, 2 entries, report, ""
  EXPECT_EQ(lines[3], "exported 2");
  const std::map<std::string, PlanVerdict> verdicts = VerdictsOf(planText);
  const std::string places[] = {"shown;copied;sent:工作群", "shown;sent:工作群"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(lines[1 + i]);
    const std::vector<std::string> f = Split(lines[1 + i], ",");
    ASSERT_EQ(f.size(), 12u);
    // f[7] and f[8] are the first and last issue. substr(9) drops the nine-character "20140105-"
    // prefix, leaving "051" and "053", which are joined with the dash used in the plan text.
    const std::string window = f[7].substr(9) + "—" + f[8].substr(9);
    ASSERT_TRUE(verdicts.contains(window)) << planText;
    EXPECT_EQ(f[6], verdicts.at(window).digits);
    EXPECT_EQ(f[10], verdicts.at(window).result);
    EXPECT_EQ(f[9], places[i]);
    // Each send carried its plan's line while that plan was still open.
    EXPECT_NE(sent[i].body.find(window + "后一定位胆（" + f[6] + "）等待"), std::string::npos)
        << sent[i].body;
  }
  EXPECT_EQ(Split(lines[1], ",")[10], "hit 2");
  EXPECT_EQ(Split(lines[2], ",")[10], "open");

  // Two predictions, a copy, a send each, the judgement; then the judgement
  // changed to a hit at the first draw.
  EXPECT_EQ(RunProgram(dir.path(), "--verify-ledger"), (Outcome{"ledger ok 6\n", 0}));
  // The judgement's seq is read before the byte change, so the expected message can name it.
  const std::string judged = SeqOf(dir.path() / "ledger.db", "hit 2");
  std::string bytes = Read(dir.path() / "ledger.db");
  const std::size_t at = bytes.find("hit 2");
  ASSERT_NE(at, std::string::npos);
  // The text occurs only once in the file, so the byte changed is the judgement's.
  ASSERT_EQ(bytes.rfind("hit 2"), at);
  // at+4 is the '2', so the result becomes "hit 1" while its stored hash is unchanged.
  bytes[at + 4] = '1';
  std::ofstream(dir.path() / "ledger.db", std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(
      RunProgram(dir.path(), "--verify-ledger"),
      (Outcome{"ledger broken at entry " + judged + ": its fields do not match its hash\n", 1}));
}

}  // namespace
