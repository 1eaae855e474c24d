// The real program's 回测 page: a history imported into the archive, the three
// kinds run over it, the rows read back and saved as presets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "child_process/child_process.h"
#include "plan/preset_formula_file.h"
#include "temp_dir.h"

namespace {

const std::filesystem::path kBin = LANZHOU_TEST_BIN_DIR;

class BacktestConsoleTest : public ::testing::Test {
 protected:
  // Writes 360 lines, 3 days of 120 issues each, and seeds the generator with 11 so every run gets
  // the same codes; the import check in the first test expects exactly this count, "imported 360".
  void SetUp() override {
    std::ofstream out(dir.path() / "history.csv");
    std::mt19937 random(11);
    for (int day = 1; day <= 3; ++day) {
      for (int sequence = 1; sequence <= 120; ++sequence) {
        char line[64];
        // For example, day 2, sequence 7 and a draw of 42 give "20240302-007,00042"; %05u pads the
        // code to five digits, and the line fits easily in 64 bytes.
        std::snprintf(line, sizeof line, "202403%02d-%03d,%05u\n", day, sequence,
                      static_cast<unsigned>(random() % 100000));
        out << line;
      }
    }
  }

  // Every console gets --data-dir set to the fixture's temporary directory, so the archive and the
  // saved presets stay inside it.
  ChildProcess Console() {
    return ChildProcess({(kBin / "lanzhou").string(), "--console", "--no-start", "--data-dir",
                         dir.path().string()});
  }

  TempDir dir;
};

// atoi yields 0 for text that is not a number, so a malformed cell shows up as a failed sum or
// rate below rather than here.
int Number(const std::string& text) { return std::atoi(text.c_str()); }

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// "87.0%": one to three digits, a point, one digit. (No std::regex: GCC's sanitizer
// builds warn inside <regex> and the suite builds with warnings as errors.)
bool IsRateText(const std::string& text) {
  // For "87.0%": the point is at 2, "87" is all digits, the size is 5 == 2 + 3, "0" is a digit and
  // the text ends in '%'; "100.0%" passes with the point at 3, while ".5%" fails because point >=
  // 1.
  const auto point = text.find('.');
  return point != std::string::npos && point >= 1 && point <= 3 &&
         AllDigits(text.substr(0, point)) && text.size() == point + 3 &&
         AllDigits(text.substr(point + 1, 1)) && text.back() == '%';
}

// "<0.001" or a tail of three decimals, "0.412" or "1.000".
bool IsTailText(const std::string& text) {
  // Needs exactly five characters: a leading 0 or 1, a point, then three digits, so "0.412" passes
  // and "0.41" does not.
  return text == "<0.001" || (text.size() == 5 && (text[0] == '0' || text[0] == '1') &&
                              text[1] == '.' && AllDigits(text.substr(2)));
}

// "最优 p=<TAIL>，按 <F> 个公式校正后 <TAIL>：显著|不显著"
bool IsVerdictText(const std::string& text, int formulas) {
  const std::string head = "最优 p=",
                    middle = "，按 " + std::to_string(formulas) + " 个公式校正后 ";
  const std::string colon = "：";
  // rfind at position 0 returns 0 only when text starts with head.
  if (text.rfind(head, 0) != 0) return false;
  const auto middleAt = text.find(middle, head.size());
  // The colon search starts at the middle so it finds the colon after the corrected tail. When the
  // middle is missing, the next line rejects the text anyway.
  const auto colonAt = text.find(colon, middleAt == std::string::npos ? 0 : middleAt);
  if (middleAt == std::string::npos || colonAt == std::string::npos) return false;
  const std::string verdict = text.substr(colonAt + colon.size());
  // In "最优 p=0.012，按 3 个公式校正后 0.036：显著", the first tail is "0.012" between head and middle, the
  // second is "0.036" between middle and colon, and "显著" is the verdict.
  return IsTailText(text.substr(head.size(), middleAt - head.size())) &&
         IsTailText(text.substr(middleAt + middle.size(), colonAt - middleAt - middle.size())) &&
         (verdict == "显著" || verdict == "不显著");
}

TEST_F(BacktestConsoleTest, EveryKindListsRankedRowsWhoseFiguresAddUp) {
  ChildProcess console = Console();
  ASSERT_TRUE(console.started());
  console.WriteLine("set 编辑框_号码文件 " + (dir.path() / "history.csv").string());
  console.WriteLine("click 超级按钮_导入号码");
  ASSERT_EQ(console.Ask("text 标签_号码库"), "imported 360, unchanged 0, conflicts 0, rejected 0");
  console.WriteLine("select 组合框_回测公式 2");  // 自定义
  // The C++ literal carries a backslash followed by r and n, not control characters. Of the four
  // lines, the empty one is dropped, which leaves the three formulas the progress label reports.
  console.WriteLine("set 编辑框_回测公式 DCC*657\\r\\n\\r\\nCED-762\\r\\nAB\\r\\n");
  EXPECT_EQ(console.Ask("text 标签_回测检验"), "");

  for (const char* radio : {"单选框_回测定位", "单选框_回测二星", "单选框_回测三星"}) {
    SCOPED_TRACE(radio);
    console.WriteLine(std::string("click ") + radio);
    console.WriteLine("click 超级按钮_开始回测");
    EXPECT_EQ(console.Ask("text 标签_回测进度").rfind("完成 3 个公式，用时 ", 0), 0u);
    EXPECT_EQ(console.Ask("text 进度条_回测"), "100%");
    ASSERT_EQ(console.Ask("count 超级列表框_回测"), "3");
    // Starts above any percentage so the first row always passes the ranking check.
    int previousRate = 101;
    for (int row = 0; row < 3; ++row) {
      auto cell = [&](int column) {
        return console.Ask("cell 超级列表框_回测 " + std::to_string(row) + " " +
                           std::to_string(column));
      };
      EXPECT_EQ(cell(0), std::to_string(row + 1));
      const int plans = Number(cell(2)), hits = Number(cell(3)), misses = Number(cell(4));
      EXPECT_EQ(hits + misses, plans);
      // Integer division truncates; for example, 7 hits in 9 plans gives 700 / 9 = 77, so the cell
      // must read "77%". No plans means 0.
      const int rate = plans == 0 ? 0 : hits * 100 / plans;
      EXPECT_EQ(cell(5), std::to_string(rate) + "%");
      EXPECT_LE(rate, previousRate) << "ranked by 概率";
      previousRate = rate;
      // Columns 6 and 7 can never exceed the hits and misses they are compared with.
      EXPECT_LE(Number(cell(6)), hits);
      EXPECT_LE(Number(cell(7)), misses);
      EXPECT_TRUE(IsRateText(cell(9))) << cell(9);
      EXPECT_TRUE(IsTailText(cell(10))) << cell(10);
    }
    const std::string verdict = console.Ask("text 标签_回测检验");
    EXPECT_TRUE(IsVerdictText(verdict, 3)) << verdict;
  }
  // 定位胆 4码 4期 hits fair draws in 1 - 0.6^4 of its plans.
  console.WriteLine("click 单选框_回测定位");
  console.WriteLine("click 超级按钮_开始回测");
  EXPECT_EQ(console.Ask("cell 超级列表框_回测 0 9"), "87.0%");
  // A click on 公式 sorts the texts ascending and numbers the rows again.
  console.WriteLine("event 超级列表框_回测 header 1");
  EXPECT_EQ(console.Ask("cell 超级列表框_回测 0 1"), "AB");
  EXPECT_EQ(console.Ask("cell 超级列表框_回测 0 0"), "1");
  EXPECT_EQ(console.Ask("cell 超级列表框_回测 2 1"), "DCC*657");
  console.WriteLine("quit");
}

TEST_F(BacktestConsoleTest, LinesOfBlanksInTheOwnFormulasAreNoFormulas) {
  ChildProcess console = Console();
  ASSERT_TRUE(console.started());
  console.WriteLine("set 编辑框_号码文件 " + (dir.path() / "history.csv").string());
  console.WriteLine("click 超级按钮_导入号码");
  console.WriteLine("select 组合框_回测公式 2");
  // The middle lines hold only spaces or a tab, and the last line " \t " has no line end. Only
  // DCC*657 and AB count, hence 2.
  console.WriteLine("set 编辑框_回测公式 DCC*657\\r\\n   \\r\\n\\t\\r\\nAB\\r\\n \\t ");
  console.WriteLine("click 超级按钮_开始回测");
  EXPECT_EQ(console.Ask("text 标签_回测进度").rfind("完成 2 个公式，用时 ", 0), 0u);
  ASSERT_EQ(console.Ask("count 超级列表框_回测"), "2");
  console.WriteLine("event 超级列表框_回测 header 1");
  EXPECT_EQ(console.Ask("cell 超级列表框_回测 0 1"), "AB");
  EXPECT_EQ(console.Ask("cell 超级列表框_回测 1 1"), "DCC*657");
  console.WriteLine("quit");
}

TEST_F(BacktestConsoleTest, SavingTheListMakesItsFormulasThePresetsOfTheKind) {
  ChildProcess console = Console();
  ASSERT_TRUE(console.started());
  console.WriteLine("set 编辑框_号码文件 " + (dir.path() / "history.csv").string());
  console.WriteLine("click 超级按钮_导入号码");
  console.WriteLine("select 组合框_回测公式 2");
  // Here the formulas are split by \n alone.
  console.WriteLine("set 编辑框_回测公式 DCC*657\\nAB");
  console.WriteLine("click 超级按钮_开始回测");
  // Sorting first decides the saved order: the presets come back as AB before DCC*657.
  console.WriteLine("event 超级列表框_回测 header 1");
  console.WriteLine("click 超级按钮_回测存预设");
  console.WriteLine("quit");
  console.ReadLine(2000);  // the end of its output: the program has quit
  // No kind radio is clicked in this test, and the presets are read back under PlanKind::Position.
  const plan::PresetFormulas presets =
      plan::LoadPresetFormulas(dir.path(), plan::PlanKind::Position);
  EXPECT_EQ(presets[0], "AB");
  EXPECT_EQ(presets[1], "DCC*657");
}

}  // namespace
