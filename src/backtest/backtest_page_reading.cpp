/*
 * Reads the 回测 page's controls into the values a backtest needs: the checked kind, the search
 * settings, how many draws to use and which formulas to test. Combo indices map to settings by
 * position, and the formulas come from one of three sources chosen by the text of the 公式 combo.
 */
#include "backtest/backtest_page_reading.h"

#include <cstdint>

#include "backtest/formula_lines.h"
#include "base/leading_number.h"
#include "plan/preset_formula_file.h"
#include "search/formula_library.h"

namespace backtest {
namespace {

// Every formula the library holds; the search reads at most 5000.
constexpr int kWholeLibrary = 1'000'000;

}  // namespace

plan::PlanKind CheckedBacktestKind(const ui::Window& window) {
  for (const BacktestKind& k : kBacktestKinds) {
    if (window.Checked(k.radio)) return k.kind;
  }
  // With no radio checked, the position kind is used.
  return plan::PlanKind::Position;
}

search::SearchSettings ReadBacktestSettings(const ui::Window& window) {
  search::SearchSettings settings;
  settings.kind = CheckedBacktestKind(window);
  // Position, 码数 and 期数 count from 1, so index 0 reads as 1; the play stays a 0-based index.
  settings.position = window.CurrentIndex("组合框_回测位置") + 1;
  settings.play = window.CurrentIndex("组合框_回测玩法");
  settings.codeCount = window.CurrentIndex("组合框_回测码数") + 1;
  settings.periods = window.CurrentIndex("组合框_回测期数") + 1;
  return settings;
}

std::size_t BacktestDrawCount(const ui::Window& window) {
  const std::string range = window.Text("组合框_回测范围");
  const std::string recent = "最近";
  // Only text beginning with 最近 sets a count, so "最近500期" gives 500; anything else asks for
  // SIZE_MAX draws.
  if (range.rfind(recent, 0) != 0) return SIZE_MAX;
  return base::LeadingCount<std::size_t>(range.substr(recent.size()));
}

base::Result<std::vector<std::string>> ReadBacktestFormulas(core::Context& ctx,
                                                            plan::PlanKind kind) {
  const std::string source = ctx.window.Text("组合框_回测公式");
  if (source == "预设公式") {
    const plan::PresetFormulas presets = plan::LoadPresetFormulas(ctx.dataDir, kind);
    return std::vector<std::string>(presets.begin(), presets.end());
  }
  // Any source text other than 预设公式 or 自定义 falls through to the formula library.
  if (source == "自定义") return FormulaLines(ctx.window.Text("编辑框_回测公式"));
  auto library = search::ReadFormulaLibrary(ctx.dataDir, kWholeLibrary);
  // A failed library read keeps its message behind a prefix, which StartBacktest shows in the
  // progress label.
  if (!library) return base::Error{"无法读取公式库：" + library.error().message};
  return library;
}

}  // namespace backtest
