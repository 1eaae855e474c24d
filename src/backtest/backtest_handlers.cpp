/*
 * Wires the 回测 page's controls: choosing a kind, starting and stopping a run, saving the best
 * formulas as presets, and sorting by a header click. StartBacktest reads the page's settings, its
 * formulas and the newest archived draws, turns the start button off and hands off to RunAndList.
 * RunAndList runs the formulas in a BacktestRun while the window waits, then ranks, lists and
 * judges the rows. ctx.backtest.running points at the live run only during that wait, which lets
 * the stop button reach it and keeps a second start out. ctx.backtest.rows holds the results that
 * listing, sorting and saving read.
 */
#include "backtest/backtest_handlers.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "archive/archive_handlers.h"
#include "backtest/backtest_page_reading.h"
#include "backtest/backtest_ranking.h"
#include "backtest/backtest_run.h"
#include "backtest/backtest_state.h"
#include "backtest/backtest_verdict.h"
#include "base/leading_number.h"
#include "plan/plan_page_reading.h"
#include "plan/plan_page_run.h"
#include "plan/preset_formula_file.h"
#include "search/save_best_as_presets.h"
#include "ui/run_wait.h"

namespace backtest {
namespace {

constexpr const char* kList = "超级列表框_回测";
constexpr const char* kStartButton = "超级按钮_开始回测";
constexpr const char* kProgressBar = "进度条_回测";
constexpr const char* kProgressLabel = "标签_回测进度";
constexpr const char* kVerdictLabel = "标签_回测检验";
constexpr const char* kPlayCombo = "组合框_回测玩法";
constexpr const char* kPositionCombo = "组合框_回测位置";

// The page's play list is rebuilt from the plan page's list for the kind, so both offer the same
// plays; the position combo is on only for the position kind.
void SelectKind(core::Context& ctx, const BacktestKind& k) {
  ui::Window& window = ctx.window;
  window.ClearItems(kPlayCombo);
  for (int i = 0; i < window.ItemCount(k.planPlayCombo); ++i) {
    window.AddItem(kPlayCombo, window.ItemText(k.planPlayCombo, i));
  }
  window.SetCurrentIndex(kPlayCombo, plan::StartingPlay(window, k.kind));
  window.SetEnabled(kPositionCombo, k.kind == plan::PlanKind::Position);
}

void ListRows(core::Context& ctx) {
  ui::Window& window = ctx.window;
  const std::string limitText = window.Text("组合框_回测条数");
  // "全部" lists every row; any other choice is read by base::LeadingCount, and the loop below caps
  // it at the rows held.
  const std::size_t limit =
      limitText == "全部" ? ctx.backtest.rows.size() : base::LeadingCount<std::size_t>(limitText);
  window.DeleteAllRows(kList);
  for (std::size_t i = 0; i < std::min(limit, ctx.backtest.rows.size()); ++i) {
    const int row = window.InsertRow(kList, -1);
    // Sequence numbers count from 1 in the rows' current order, so they renumber after a sort.
    const auto cells = RowCells(ctx.backtest.rows[i], static_cast<int>(i) + 1);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      window.SetCell(kList, row, static_cast<int>(c), cells[c]);
    }
  }
}

std::string Seconds(std::chrono::steady_clock::duration elapsed) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(elapsed).count());
  return text;
}

void ShowProgress(ui::Window& window, std::size_t completed, std::size_t total) {
  // With no formulas the bar shows full rather than dividing by zero; 3 of 8 done shows 3*100/8 =
  // 37.
  window.SetProgress(kProgressBar, total == 0 ? 100 : static_cast<int>(completed * 100 / total));
  window.SetText(kProgressLabel,
                 "已完成 " + std::to_string(completed) + "/" + std::to_string(total));
}

void RunAndList(core::Context& ctx, std::vector<lottery::Draw> source,
                const search::SearchSettings& settings, std::vector<std::string> formulas) {
  ui::Window& window = ctx.window;
  const auto started = std::chrono::steady_clock::now();
  const std::size_t total = formulas.size();
  // The callback only calls window.Wake() and ignores its count; the progress shown comes from
  // run.Completed() in the wait below.
  BacktestRun run(std::move(source), settings, std::move(formulas),
                  [&window](std::size_t) { window.Wake(); });
  // running points at a local, so it must be cleared before this function returns; while it is
  // set, the stop button calls Stop on it and StartBacktest does nothing.
  ctx.backtest.running = &run;
  ui::WaitForRun(window, run, [&] { ShowProgress(window, run.Completed(), total); });
  ctx.backtest.running = nullptr;
  // The rows are taken after the wait and ranked by RankRows before listing, so the list opens in
  // the backtest's own order.
  ctx.backtest.rows = run.Rows();
  RankRows(ctx.backtest.rows);
  ListRows(ctx);
  // A stopped run is judged on the formulas it finished, and so counts them.
  window.SetText(kVerdictLabel, VerdictText(ctx.backtest.rows));
  const std::size_t finished = ctx.backtest.rows.size();
  // Fewer rows than formulas is shown as a stop with the count done, such as 已停止 40/100, and the
  // bar keeps its last value.
  if (finished < total) {
    window.SetText(kProgressLabel,
                   "已停止 " + std::to_string(finished) + "/" + std::to_string(total));
  } else {
    window.SetProgress(kProgressBar, 100);
    window.SetText(kProgressLabel, "完成 " + std::to_string(total) + " 个公式，用时 " +
                                       Seconds(std::chrono::steady_clock::now() - started) + " 秒");
  }
}

void SaveAsPresets(core::Context& ctx) {
  std::vector<std::string> best;
  // Only the first ten rows in their current order are saved, so a header sort before saving
  // changes which formulas become presets.
  for (std::size_t i = 0; i < std::min<std::size_t>(10, ctx.backtest.rows.size()); ++i) {
    best.push_back(ctx.backtest.rows[i].formula);
  }
  if (best.empty()) return;
  // The kind comes from whichever radio is checked at the time of the click.
  const int kind = static_cast<int>(CheckedBacktestKind(ctx.window));
  if (auto saved = search::SaveBestAsPresets(ctx.dataDir, kind, best); !saved) {
    ctx.window.MessageBox("保存公式", "无法保存预设公式：" +
                                          (ctx.dataDir / plan::kPresetFileName).string() + "\n" +
                                          saved.error().message);
    return;
  }
  // The kind's plans run again, so its buttons caption the new presets.
  switch (static_cast<plan::PlanKind>(kind)) {
    case plan::PlanKind::Position:
      plan::RunPositionPlans(ctx);
      break;
    case plan::PlanKind::TwoStar:
      plan::RunTwoStarPlans(ctx);
      break;
    case plan::PlanKind::ThreeStar:
      plan::RunThreeStarPlans(ctx);
      break;
  }
}

}  // namespace

void StartBacktest(core::Context& ctx) {
  ui::Window& window = ctx.window;
  // While a run is in progress, a second start does nothing.
  if (ctx.backtest.running != nullptr) return;
  const search::SearchSettings settings = ReadBacktestSettings(window);
  auto formulas = ReadBacktestFormulas(ctx, settings.kind);
  if (!formulas) {
    window.SetText(kProgressLabel, formulas.error().message);
    return;
  }
  // BacktestDrawCount gives SIZE_MAX for a range not starting with 最近, asking for every archived
  // draw.
  std::vector<lottery::Draw> source = archive::NewestArchivedDraws(ctx, BacktestDrawCount(window));
  // The start button stays off for the whole run and comes back on once RunAndList returns,
  // stopped or not.
  window.SetEnabled(kStartButton, false);
  window.SetText(kVerdictLabel, "");
  ShowProgress(window, 0, formulas.value().size());
  RunAndList(ctx, std::move(source), settings, std::move(formulas.value()));
  window.SetEnabled(kStartButton, true);
}

void BindBacktestHandlers(core::Context& ctx) {
  ui::Window& window = ctx.window;
  for (const BacktestKind& k : kBacktestKinds) {
    // k refers into the static kBacktestKinds array, so the captured reference lives as long as
    // the program.
    window.Bind(k.radio, ui::Event::Click, [&ctx, &k](int) { SelectKind(ctx, k); });
  }
  window.Bind(kStartButton, ui::Event::Click, [&ctx](int) { StartBacktest(ctx); });
  window.Bind("超级按钮_停止回测", ui::Event::Click, [&ctx](int) {
    if (ctx.backtest.running != nullptr) ctx.backtest.running->Stop();
  });
  window.Bind("超级按钮_回测存预设", ui::Event::Click, [&ctx](int) { SaveAsPresets(ctx); });
  window.Bind(kList, ui::Event::HeaderClick, [&ctx](int column) {
    // Sorting reorders ctx.backtest.rows itself, so listing, later sorts and 存预设 all see the new
    // order.
    SortRowsByColumn(ctx.backtest.rows, column);
    ListRows(ctx);
  });
}

}  // namespace backtest
