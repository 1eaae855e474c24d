#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/result.h"
#include "core/context.h"
#include "search/candidate_score.h"

// What the 回测 page's settings say, read by its own runs and by the 检验
// page's tests of the search.
namespace backtest {

// A kind's radio on the page and the plan page's play list it offers, as the
// search copies it.
struct BacktestKind {
  plan::PlanKind kind;
  const char* radio;
  const char* planPlayCombo;
};
inline constexpr BacktestKind kBacktestKinds[] = {
    {plan::PlanKind::Position, "单选框_回测定位", "组合框_定位选法1"},
    {plan::PlanKind::TwoStar, "单选框_回测二星", "组合框_二星选1"},
    {plan::PlanKind::ThreeStar, "单选框_回测三星", "组合框_三星选1"},
};

plan::PlanKind CheckedBacktestKind(const ui::Window& window);

// Kind, position, play, 码数 and 期数.
search::SearchSettings ReadBacktestSettings(const ui::Window& window);

// 范围: "最近1000期" reads 1000, "全部" every draw.
std::size_t BacktestDrawCount(const ui::Window& window);

// The formulas of 公式: the library, the kind's presets or the typed lines.
base::Result<std::vector<std::string>> ReadBacktestFormulas(core::Context& ctx,
                                                            plan::PlanKind kind);

}  // namespace backtest
