#pragma once

#include <string>
#include <vector>

#include "backtest/backtest_row.h"

namespace backtest {

// Whether the best row beats luck once the number of formulas tried is
// counted: "最优 p=<0.001，按 6000 个公式校正后 0.702：不显著", its smallest
// tail, the rows' count and that tail adjusted for them (显著 below 0.05).
// Empty without a row.
std::string VerdictText(const std::vector<BacktestRow>& rows);

}  // namespace backtest
