// The real program's 检验 page: a history imported, both tests run from the
// console, their rows and lines read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "child_process/child_process.h"
#include "temp_dir.h"

namespace {

const std::filesystem::path kBin = LANZHOU_TEST_BIN_DIR;

TEST(CheckConsole, BothTestsRunAndReportOnTheirLabels) {
  TempDir dir;
  {
    std::ofstream out(dir.path() / "history.csv");
    // 600 issues: i / 120 picks one of five days, and the month stays 1 because i / 120 / 28 is 0
    // throughout. For example, i = 250 gives "20240103-011".
    std::mt19937 random(12);
    for (int i = 0; i < 600; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, "2024%02d%02d-%03d,%05u\n", 1 + i / 120 / 28,
                    1 + i / 120 % 28, 1 + i % 120, static_cast<unsigned>(random() % 100000));
      out << line;
    }
  }
  ChildProcess console(
      {(kBin / "lanzhou").string(), "--console", "--no-start", "--data-dir", dir.path().string()});
  ASSERT_TRUE(console.started());
  console.WriteLine("set 编辑框_号码文件 " + (dir.path() / "history.csv").string());
  console.WriteLine("click 超级按钮_导入号码");
  EXPECT_EQ(console.Ask("text 标签_检验结果"), "");
  console.WriteLine("select 组合框_回测公式 2");
  // Three formulas separated by \n.
  console.WriteLine("set 编辑框_回测公式 DCC*657\\nCED-762\\nAAD*868");
  console.WriteLine("click 超级按钮_样本外检验");
  // (600 - 180) / 120 = 3 steps.
  EXPECT_EQ(console.Ask("count 超级列表框_检验"), "3");
  EXPECT_EQ(console.Ask("count 图表_检验"), "3");
  // The same chance figure as on the 回测 page, 1 - 0.6^4 rounded to "87.0%". The result label
  // repeats it as 偶然期望.
  EXPECT_EQ(console.Ask("cell 超级列表框_检验 0 5"), "87.0%");
  const std::string result = console.Ask("text 标签_检验结果");
  EXPECT_EQ(result.rfind("样本内 ", 0), 0u) << result;
  EXPECT_NE(result.find("，偶然期望 87.0%，样本外 p="), std::string::npos) << result;

  // Group-count choice 0 matches the 100 groups the control label then reports.
  console.WriteLine("select 组合框_检验组数 0");
  console.WriteLine("click 超级按钮_随机对照");
  const std::string control = console.Ask("text 标签_随机对照");
  EXPECT_EQ(control.rfind("随机开奖 100 组：偶然最优中位 ", 0), 0u) << control;
  EXPECT_NE(control.find("，种子 "), std::string::npos) << control;
  EXPECT_EQ(console.Ask("text 进度条_检验"), "100%");
}

}  // namespace
