#pragma once

#include <vector>

#include "backtest/backtest_row.h"

namespace backtest {

// The backtest's own order: 概率 highest first, then 最大连挂 lowest first,
// then the formulas' order in their list.
void RankRows(std::vector<BacktestRow>& rows);

// That order on two formulas' figures, given their places in the list.
bool RanksBefore(const search::Streaks& a, std::size_t aIndex, const search::Streaks& b,
                 std::size_t bIndex);

// A click on a column header: the listed rows (in list order) sorted by that
// column, stably; numbers descending except 最大连挂, 挂 and 显著 ascending,
// texts ascending. 序号 is a row's place in the list; 期望, the same for every
// row, and any other column change nothing.
void SortRowsByColumn(std::vector<BacktestRow>& rows, int column);

}  // namespace backtest
