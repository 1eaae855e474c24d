/*
 * Checks VerdictText. It takes the least tail over the rows, adjusts it for n rows as 1 - (1 -
 * best)^n and prints both. It calls the result 显著 only below 0.05, so 0.05 itself is 不显著. No rows
 * give an empty text.
 */
#include "backtest/backtest_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace backtest {
namespace {

// `count` rows of tail 0.9 but the best, of tail `best`, at `at`.
std::vector<BacktestRow> Rows(std::size_t count, double best, std::size_t at) {
  std::vector<BacktestRow> rows(count);
  // Every other row has tail 0.9, so a best of 0.95 loses to them and 0.900 is reported.
  for (std::size_t i = 0; i < count; ++i) rows[i] = {i, "AB", {}, 0.5, i == at ? best : 0.9};
  return rows;
}

TEST(BacktestVerdict, BestTailAdjustedForTheFormulasTried) {
  const struct {
    std::size_t count;
    double best;
    const char* text;
  } cases[] = {
      {1, 0.04, "最优 p=0.040，按 1 个公式校正后 0.040：显著"},
      {1, 0.05, "最优 p=0.050，按 1 个公式校正后 0.050：不显著"},
      // 1 - 0.9975^20 = 0.0488, 1 - 0.9975^21 = 0.0512
      {20, 0.0025, "最优 p=0.003，按 20 个公式校正后 0.049：显著"},
      {21, 0.0025, "最优 p=0.003，按 21 个公式校正后 0.051：不显著"},
      // 1 - 0.9998^6000 = 0.699
      {6000, 0.0002, "最优 p=<0.001，按 6000 个公式校正后 0.699：不显著"},
      {3, 1e-300, "最优 p=<0.001，按 3 个公式校正后 <0.001：显著"},
      {2, 0.95, "最优 p=0.900，按 2 个公式校正后 0.990：不显著"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Placing the best row in the middle and then last shows that every row is searched.
    EXPECT_EQ(VerdictText(Rows(c.count, c.best, c.count / 2)), c.text);
    EXPECT_EQ(VerdictText(Rows(c.count, c.best, c.count - 1)), c.text);
  }
}

TEST(BacktestVerdict, NoRowsNoVerdict) { EXPECT_EQ(VerdictText({}), ""); }

}  // namespace
}  // namespace backtest
