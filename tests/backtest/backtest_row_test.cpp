/*
 * Checks the texts of one backtest row. The rate is hits over hits plus misses, cut to a whole
 * percent, so 2 of 3 gives "66%" and no plans gives "0%". The current run is "-" when empty,
 * otherwise 中 or 挂 with its length. RowCells gives the cells in column order, with plans as hits
 * plus misses, the chance to one decimal percent and the tail to three decimals or "<0.001".
 */
#include "backtest/backtest_row.h"

#include <gtest/gtest.h>

namespace backtest {
namespace {

search::Streaks Figures(int hits, int misses, int longestHits, int longestMisses, int run,
                        bool runHit) {
  return {{hits, misses}, longestHits, longestMisses, run, runHit};
}

TEST(BacktestRow, Texts) {
  const struct {
    search::Streaks figures;
    const char* rate;
    const char* current;
  } cases[] = {
      {Figures(0, 0, 0, 0, 0, false), "0%", "-"},
      {Figures(29, 21, 4, 3, 2, true), "58%", "中2"},
      {Figures(2, 1, 2, 1, 1, false), "66%", "挂1"},
      {Figures(0, 7, 0, 7, 7, false), "0%", "挂7"},
      {Figures(12, 0, 12, 0, 12, true), "100%", "中12"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RateText(c.figures), c.rate);
    EXPECT_EQ(CurrentRunText(c.figures), c.current);
  }
}

TEST(BacktestRow, CellsInColumnOrder) {
  const BacktestRow row{4, "DCC*657", Figures(29, 21, 4, 3, 2, true), 0.8704, 0.41249};
  const std::array<std::string, kColumnCount> cells = {
      "7", "DCC*657", "50", "29", "21", "58%", "4", "3", "中2", "87.0%", "0.412"};
  // The 序号 cell shows the number passed in, 7, not the row's index 4.
  EXPECT_EQ(RowCells(row, 7), cells);
}

TEST(BacktestRow, ChanceAndTailCells) {
  const struct {
    double chance, tail;
    const char* chanceText;
    const char* tailText;
  } cases[] = {
      {0.5, 1.0, "50.0%", "1.000"},
      {0.9999, 0.0009, "100.0%", "<0.001"},
      {0.0, 0.001, "0.0%", "0.001"},
  };
  for (const auto& c : cases) {
    // 0.9999 rounds up to "100.0%".
    const auto cells = RowCells({0, "AB", Figures(1, 1, 1, 1, 1, true), c.chance, c.tail}, 1);
    EXPECT_EQ(cells[static_cast<int>(Column::Chance)], c.chanceText);
    EXPECT_EQ(cells[static_cast<int>(Column::Significance)], c.tailText);
  }
}

}  // namespace
}  // namespace backtest
