/*
 * Builds the verdict line from the smallest tail among the rows, adjusted by SidakAdjusted for as
 * many formulas as there are rows, and calls it significant below 0.05.
 */
#include "backtest/backtest_verdict.h"

#include <algorithm>
#include <cstdint>

#include "stats/family_adjustment.h"
#include "stats/figure_text.h"

namespace backtest {

std::string VerdictText(const std::vector<BacktestRow>& rows) {
  // No row, no verdict: min_element would have nothing to point at.
  if (rows.empty()) return {};
  const double smallest =
      std::min_element(rows.begin(), rows.end(), [](const BacktestRow& a, const BacktestRow& b) {
        return a.tail < b.tail;
      })->tail;
  const auto family = static_cast<std::int64_t>(rows.size());
  const double adjusted = stats::SidakAdjusted(smallest, family);
  return "最优 p=" + stats::TailText(smallest) + "，按 " + std::to_string(family) +
         " 个公式校正后 " + stats::TailText(adjusted) + "：" +
         (adjusted < 0.05 ? "显著" : "不显著");
}

}  // namespace backtest
