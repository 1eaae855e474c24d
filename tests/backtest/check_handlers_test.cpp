// The 检验 page on a window in memory: its refusals, its rows and labels after
// a run, and a close that stops a long run.
#include "backtest/check_handlers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/area_states.h"
#include "archive/archive_handlers.h"
#include "backtest/walk_forward.h"
#include "lottery/lottery.h"
#include "temp_dir.h"
#include "ui/memory_window.h"

namespace backtest {
namespace {

constexpr const char* kList = "超级列表框_检验";
constexpr const char* kResult = "标签_检验结果";
constexpr const char* kControl = "标签_随机对照";

class CheckHandlers : public ::testing::Test {
 protected:
  CheckHandlers()
      : ctx{states.MakeContext(window, data.path(), work.path(), lottery::Chongqing())} {
    archive::BindArchiveHandlers(ctx);
    BindCheckHandlers(ctx);
  }

  // Writes `count` draws at 120 a day and 28 days a month and keeps a copy in draws. Each line
  // starts with the 13 characters "2023MMDD-NNN,", so line + 13 is the code.
  void Import(int count) {
    std::mt19937 random(9);
    const auto file = work.path() / "history.csv";
    std::ofstream out(file);
    for (int i = 0; i < count; ++i) {
      char line[32];
      std::snprintf(line, sizeof line, "2023%02d%02d-%03d,%05u\n", 1 + i / 120 / 28,
                    1 + i / 120 % 28, 1 + i % 120, static_cast<unsigned>(random() % 100000));
      out << line;
      char issue[32];  // room for any int: the compiler checks the widest
      std::snprintf(issue, sizeof issue, "2023%02d%02d-%03d", 1 + i / 120 / 28, 1 + i / 120 % 28,
                    1 + i % 120);
      char code[8];
      std::snprintf(code, sizeof code, "%.5s", line + 13);
      draws.push_back({issue, code});
    }
    out.close();
    window.SetText("编辑框_号码文件", file.string());
    window.Click("超级按钮_导入号码");
  }

  // Selects the custom formula source at index 2 and types one formula per line; nothing runs yet.
  void TypeFormulas(const std::vector<std::string>& formulas) {
    std::string text;
    for (const auto& f : formulas) text += f + "\n";
    window.SetCurrentIndex("组合框_回测公式", 2);  // 自定义
    window.SetText("编辑框_回测公式", text);
  }

  TempDir data, work;
  ui::MemoryWindow window;
  app::AreaStates states;
  core::Context ctx;
  std::vector<lottery::Draw> draws;
};

// The out-of-sample check needs 300 draws here. With 360 training and 30 test draws the control
// needs their sum, 390.
TEST_F(CheckHandlers, LabelsWaitForARunAndShortArchivesAreRefused) {
  EXPECT_EQ(window.Text(kResult), "");
  EXPECT_EQ(window.Text(kControl), "");
  Import(299);
  TypeFormulas({"DCC*657"});
  window.Click("超级按钮_样本外检验");
  EXPECT_EQ(window.Text(kResult), "号码库不足：需要至少 300 期");
  EXPECT_EQ(window.RowCount(kList), 0);
  window.SetCurrentIndex("组合框_检验训练", 3);  // 360期
  window.SetCurrentIndex("组合框_检验检验", 0);  // 30期
  window.Click("超级按钮_随机对照");
  EXPECT_EQ(window.Text(kControl), "号码库不足：需要至少 390 期");
}

// With no formulas, both buttons finish at once with a zero count instead of refusing.
TEST_F(CheckHandlers, AnEmptyFormulaSourceSaysWhatTheBacktestPageSays) {
  Import(400);
  TypeFormulas({});
  window.Click("超级按钮_样本外检验");
  EXPECT_EQ(window.Text(kResult), "完成 0 个公式，用时 0.0 秒");
  window.Click("超级按钮_随机对照");
  EXPECT_EQ(window.Text(kControl), "完成 0 个公式，用时 0.0 秒");
}

TEST_F(CheckHandlers, RowsChartAndPooledLineFollowTheSteps) {
  Import(700);
  const std::vector<std::string> formulas{"DCC*657", "CED-762", "AAD*868", "EEA+354"};
  TypeFormulas(formulas);
  window.SetCurrentIndex("组合框_回测范围", 5);  // 全部
  window.SetCurrentIndex("组合框_检验训练", 1);  // 120期
  window.SetCurrentIndex("组合框_检验检验", 2);  // 120期
  window.Click("超级按钮_样本外检验");

  // (700 - 120) / 120 = 4 steps, the first at 700 - 120 - 480 = 100.
  const search::SearchSettings settings{plan::PlanKind::Position, 4, 4, 5, plan::kMethodDigits};
  // Step s tests the 120 draws from index 100 + 120 * s, so its row names the issue of that draw.
  const StepPlacement placement = PlaceSteps(700, 120, 120);
  ASSERT_EQ(window.RowCount(kList), 4);
  ASSERT_EQ(window.RowCount("图表_检验"), 4);
  // A stop flag that is never set lets each rerun step finish.
  const std::atomic<bool> stop{false};
  std::vector<WalkStep> steps;
  for (int s = 0; s < 4; ++s) {
    SCOPED_TRACE(s);
    steps.push_back(*RunWalkStep(draws, settings, formulas, placement, s, 120, 120, stop));
    const WalkStep& step = steps.back();
    EXPECT_EQ(window.Cell(kList, s, 0), std::to_string(s + 1));
    EXPECT_EQ(window.Cell(kList, s, 1), draws[100 + 120 * s].issue);
    EXPECT_EQ(window.Cell(kList, s, 2), step.formula);
    EXPECT_EQ(window.Cell(kList, s, 3), std::to_string(search::RatePercent(step.inSample)) + "%");
    EXPECT_EQ(window.Cell(kList, s, 4),
              std::to_string(search::RatePercent(step.outOfSample)) + "%");
    EXPECT_EQ(window.Cell(kList, s, 5), "87.0%");  // 1 - 0.6^4
    EXPECT_EQ(window.Cell("图表_检验", s, 3), "87.0");
  }
  // The pooled line is built from the same steps at the per-plan chance 1 - 0.6^4.
  EXPECT_EQ(window.Text(kResult), PooledText(PoolSteps(steps, 1 - 0.6 * 0.6 * 0.6 * 0.6)));
  EXPECT_EQ(window.Progress("进度条_检验"), 100);
  // After the run the button is usable again.
  EXPECT_TRUE(window.Enabled("超级按钮_样本外检验"));
}

TEST_F(CheckHandlers, TheRandomControlNamesItsGroupsAndSeed) {
  Import(400);
  TypeFormulas({"DCC*657", "CED-762"});
  window.SetCurrentIndex("组合框_检验组数", 0);  // 100
  window.Click("超级按钮_随机对照");
  const std::string text = window.Text(kControl);
  EXPECT_EQ(text.rfind("随机开奖 100 组：偶然最优中位 ", 0), 0u) << text;
  const auto seedAt = text.find("，种子 ");
  ASSERT_NE(seedAt, std::string::npos) << text;
  // A second run on the same day draws the same groups.
  window.Click("超级按钮_随机对照");
  EXPECT_EQ(window.Text(kControl), text);
}

// The user closes the window as soon as a long test has begun: it stops
// there, and the steps done so far stay, marked as stopped.
TEST_F(CheckHandlers, ClosingTheWindowStopsTheRun) {
  // 3000 formulas over 20000 draws make the run long enough for the first timer tick to close the
  // window partway through.
  Import(20'000);
  std::mt19937 random(6);
  std::vector<std::string> formulas;
  for (int n = 0; n < 3000; ++n) {
    std::string f;
    for (int i = 0; i < 3; ++i) f += "ABCDE"[random() % 5];
    f += "+-*"[random() % 3];
    for (int i = 0; i < 3; ++i) f += static_cast<char>('0' + random() % 10);
    formulas.push_back(f);
  }
  TypeFormulas(formulas);
  window.SetCurrentIndex("组合框_回测范围", 5);  // 全部
  window.Bind("时钟1", ui::Event::Tick, [this](int) { window.Close(); });
  window.SetInterval("时钟1", 1);
  window.Click("超级按钮_样本外检验");

  EXPECT_TRUE(window.Closing());
  // Stopping leaves no check job behind.
  EXPECT_EQ(states.backtest.checking, nullptr);
  const std::string text = window.Text(kResult);
  ASSERT_EQ(text.rfind("已停止 ", 0), 0u) << text;
  const int done = std::atoi(text.c_str() + std::string("已停止 ").size());
  EXPECT_NE(text.find("/165，样本内 "), std::string::npos) << text;  // (20000 - 180) / 120
  EXPECT_LT(done, 165);
  // Each finished step keeps its row, so the list has exactly `done` rows.
  EXPECT_EQ(window.RowCount(kList), done);
}

}  // namespace
}  // namespace backtest
