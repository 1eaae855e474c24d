#pragma once

#include <vector>

#include "backtest/backtest_row.h"

namespace backtest {

class BacktestRun;
class JobRun;

// What the 回测 and 检验 pages keep between events.
struct BacktestState {
  std::vector<BacktestRow> rows;   // every finished formula, in the list's order
  BacktestRun* running = nullptr;  // the run under way, for the stop button
  JobRun* checking = nullptr;      // the 检验 page's test under way, for its stop button
};

}  // namespace backtest
