/*
 * Orders backtest rows in two ways: the fixed ranking RankRows applies after a run, and the
 * per-column sorts a header click asks for. The ranking compares rate, longest miss run and list
 * index as one tuple. Header sorts are stable, so rows equal in the clicked column keep the order
 * they had.
 */
#include "backtest/backtest_ranking.h"

#include <algorithm>
#include <tuple>

namespace backtest {
namespace {

// The number a numeric column shows.
int Number(const BacktestRow& row, Column column) {
  // Only the listed numeric columns give a figure; any other column reads as 0.
  const search::Streaks& t = row.figures;
  switch (column) {
    case Column::Plans:
      return t.tally.plans();
    case Column::Hits:
      return t.tally.hits;
    case Column::Misses:
      return t.tally.misses;
    case Column::Rate:
      return search::RatePercent(t.tally);
    case Column::LongestHits:
      return t.longestHitRun;
    case Column::LongestMisses:
      return t.longestMissRun;
    default:
      return 0;
  }
}

}  // namespace

bool RanksBefore(const search::Streaks& a, std::size_t aIndex, const search::Streaks& b,
                 std::size_t bIndex) {
  // The rate is negated so that higher rates come first in an ascending tuple compare. Two rows at
  // 60% with a longest miss run of 3 fall back to their indices, so index 2 goes before index 5.
  return std::tuple(-search::RatePercent(a.tally), a.longestMissRun, aIndex) <
         std::tuple(-search::RatePercent(b.tally), b.longestMissRun, bIndex);
}

void RankRows(std::vector<BacktestRow>& rows) {
  std::sort(rows.begin(), rows.end(), [](const BacktestRow& a, const BacktestRow& b) {
    // std::sort is not stable, but when the indices differ no two rows compare equal, so the order
    // is fully fixed.
    return RanksBefore(a.figures, a.index, b.figures, b.index);
  });
}

void SortRowsByColumn(std::vector<BacktestRow>& rows, int column) {
  // A column number outside the columns changes nothing.
  if (column < 0 || column >= kColumnCount) return;
  const auto c = static_cast<Column>(column);
  switch (c) {
    case Column::Sequence:
      // Numbers descending: the last listed row first.
      std::reverse(rows.begin(), rows.end());
      return;
    case Column::Formula:
      std::stable_sort(rows.begin(), rows.end(), [](const BacktestRow& a, const BacktestRow& b) {
        return a.formula < b.formula;
      });
      return;
    case Column::Current:
      std::stable_sort(rows.begin(), rows.end(), [](const BacktestRow& a, const BacktestRow& b) {
        // The shown text is compared byte by byte, so "-" sorts before any 中 or 挂 text, and "挂10"
        // before "挂2".
        return CurrentRunText(a.figures) < CurrentRunText(b.figures);
      });
      return;
    case Column::Chance:
      // 期望 is the same for every row, so the order is left as it is.
      return;
    case Column::Significance:
      std::stable_sort(rows.begin(), rows.end(),
                       [](const BacktestRow& a, const BacktestRow& b) { return a.tail < b.tail; });
      return;
    case Column::Misses:
    case Column::LongestMisses:
      std::stable_sort(rows.begin(), rows.end(), [c](const BacktestRow& a, const BacktestRow& b) {
        return Number(a, c) < Number(b, c);
      });
      return;
    default:
      std::stable_sort(rows.begin(), rows.end(), [c](const BacktestRow& a, const BacktestRow& b) {
        return Number(a, c) > Number(b, c);
      });
  }
}

}  // namespace backtest
