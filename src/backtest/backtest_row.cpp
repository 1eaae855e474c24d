/*
 * Turns a backtest row's figures into the texts of its list cells, one per column in column order.
 */
#include "backtest/backtest_row.h"

#include "stats/figure_text.h"

namespace backtest {

std::string RateText(const search::Streaks& figures) {
  return std::to_string(search::RatePercent(figures.tally)) + "%";
}

std::string CurrentRunText(const search::Streaks& figures) {
  // With no current run the cell shows "-"; otherwise it shows 中 or 挂 with the run's length, so
  // three misses in a row read 挂3.
  if (figures.currentRun == 0) return "-";
  return (figures.currentHit ? "中" : "挂") + std::to_string(figures.currentRun);
}

std::array<std::string, kColumnCount> RowCells(const BacktestRow& row, int sequence) {
  const search::Streaks& t = row.figures;
  return {std::to_string(sequence),
          row.formula,
          std::to_string(t.tally.plans()),
          std::to_string(t.tally.hits),
          std::to_string(t.tally.misses),
          RateText(t),
          std::to_string(t.longestHitRun),
          std::to_string(t.longestMissRun),
          CurrentRunText(t),
          stats::PercentText(row.chance),
          stats::TailText(row.tail)};
}

}  // namespace backtest
