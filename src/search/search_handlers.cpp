/*
 * Connects the search tab's controls to handlers that score candidate formulas from the formula
 * library against the draw list, list those passing the rate threshold, sort them, save the best
 * as presets and hand a chosen formula's settings to the plan area. StartFormulaSearch guards
 * re-entry with ctx.search.running, disables the buttons and runs RunSearch for the checked kind;
 * a scope object restores the controls on every exit. ctx.search also carries stopRequested,
 * raised by the stop button, and selectedResultRow, set by clicks on the result list. SmartFilter
 * chains SelectSearchKind, StartFormulaSearch and SortSearchResults in that order.
 */
#include "search/search_handlers.h"

#include <chrono>
#include <cstdlib>

#include "base/leading_number.h"
#include "draws/draw_list_reading.h"
#include "plan/draw.h"
#include "plan/plan_page_reading.h"
#include "plan/plan_page_run.h"
#include "plan/preset_formula_file.h"
#include "search/formula_library.h"
#include "search/result_sort.h"
#include "search/save_best_as_presets.h"
#include "search/search_run.h"
#include "search/search_state.h"
#include "search/used_formula_record.h"

namespace search {
namespace {

constexpr const char* kResultList = "超级列表框_搜索";
constexpr const char* kStartButton = "按钮_搜开始";
constexpr const char* kSortButton = "按钮_搜公式排序";
constexpr const char* kSmartButton = "超级按钮_智能筛选";
constexpr const char* kHint = "标签_搜索提示";
// Shown for the whole search and replaced by Finish's destructor, with the error text or with
// nothing.
constexpr const char* kBusyText = "正在搜索，请稍侯.....";
constexpr const char* kLibraryUnreadableText = "无法读取公式库 gssjj.dll，没有公式可搜索";
constexpr const char* kCodeCombo = "组合框_搜码数";
constexpr const char* kPeriodCombo = "组合框_搜期数";
constexpr const char* kPositionCombo = "组合框_搜玩发1";
constexpr const char* kPlayCombo = "组合框_搜玩发2";
constexpr const char* kStartCombo = "组合框_搜起始期";

// What differs between the kinds on the search tab and in the plan area.
struct KindControls {
  plan::PlanKind kind;
  const char* radio;
  const char* planStartCombo;
  const char* planPlayCombo;
  int planTab;  // page of 高级选择夹_计划总
};
// ControlsOf indexes this table by kind minus one, so the rows must stay in PlanKind order, with
// Position first.
constexpr KindControls kKinds[] = {
    {plan::PlanKind::Position, "单选框_搜定位", "组合框_定位起始期1", "组合框_定位选法1", 0},
    {plan::PlanKind::TwoStar, "单选框_搜二星", "组合框_二星起始期1", "组合框_二星选1", 1},
    {plan::PlanKind::ThreeStar, "单选框_搜三星", "组合框_三星起始期1", "组合框_三星选1", 2},
};
// Requires PlanKind values to run 1 to 3 in kKinds order; if TwoStar is 2, it maps to kKinds[1].
const KindControls& ControlsOf(plan::PlanKind kind) { return kKinds[static_cast<int>(kind) - 1]; }

// The number at the start of a control's text; callers turn it into a combo index by subtracting
// one.
int NumberIn(const std::string& text) { return base::LeadingCount<int>(text); }

// The position search follows the position plan's one-key settings.
void CopyPositionPlanSettings(ui::Window& window) {
  plan::SelectCheckedPosition(window, kPositionCombo);
  // Combo index 0 stands for the value 1, which RunSearch undoes by adding one back.
  window.SetCurrentIndex(kCodeCombo, NumberIn(window.Text("编辑框_定位码数")) - 1);
  window.SetCurrentIndex(kPeriodCombo, NumberIn(window.Text("编辑框_定位期数")) - 1);
}

void AppendResultRow(ui::Window& window, int sequence, const std::string& formula,
                     const std::string& rateText) {
  const int row = window.InsertRow(kResultList, -1);
  window.SetCell(kResultList, row, 0, std::to_string(sequence));
  window.SetCell(kResultList, row, 1, formula);
  // The rate is stored with a "%" suffix; SortSearchResults strips everything from the '%' on
  // before sorting.
  window.SetCell(kResultList, row, 2, rateText + "%");
}

base::Status RunSearch(core::Context& ctx, plan::PlanKind kind) {
  ui::Window& window = ctx.window;
  // With no newest issue there is nothing to score; returning Ok lets Finish clear the hint.
  if (draws::NewestDraw(window).issue.empty()) return base::Ok{};
  // Cleared first so that a stop pressed after an earlier search does not end this one at once.
  ctx.search.stopRequested = false;
  if (kind == plan::PlanKind::Position) CopyPositionPlanSettings(window);

  const int count = NumberIn(plan::SelectedItem(window, "组合框_搜索条数"));
  const int threshold = NumberIn(plan::SelectedItem(window, "组合框_搜概率"));
  SearchSettings settings;
  settings.kind = kind;
  // Code count, periods and position are 1-based settings read from 0-based combos; play stays
  // 0-based.
  settings.codeCount = window.CurrentIndex(kCodeCombo) + 1;
  settings.periods = window.CurrentIndex(kPeriodCombo) + 1;
  settings.position = window.CurrentIndex(kPositionCombo) + 1;
  settings.play = window.CurrentIndex(kPlayCombo);
  // The plan tab's start combo holds the same issues in the same order.
  const int startIndex = window.CurrentIndex(ControlsOf(kind).planStartCombo);
  // An unselected plan combo (-1) or an index past the search combo's items gives an empty start
  // issue.
  const std::string startIssue = startIndex >= 0 && startIndex < window.ItemCount(kStartCombo)
                                     ? window.ItemText(kStartCombo, startIndex)
                                     : std::string();

  SearchSource source(plan::BuildPlanSource(draws::ReadDrawList(window), startIssue));
  auto library = ReadFormulaLibrary(ctx.dataDir, count);
  // Cleared before the library check, so an unreadable library leaves an empty list along with the
  // error text.
  window.DeleteAllRows(kResultList);
  if (!library) return base::Error{kLibraryUnreadableText};
  std::vector<std::string> candidates = std::move(library.value());

  ParallelScoring scoring(CandidateScorer(std::move(source), settings), std::move(candidates),
                          [&window] { window.Wake(); });
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  auto shown = started;
  int listed = 0;
  SearchHooks hooks;
  // Closing the window stops the search as the stop button does.
  hooks.stopRequested = [&] { return ctx.search.stopRequested || window.Closing(); };
  hooks.list = [&](std::size_t i, int rate) {
    AppendResultRow(window, ++listed, scoring.Candidate(i), std::to_string(rate));
  };
  hooks.wait = [&](const std::function<bool()>& ready) {
    window.WaitUntil(ready, std::chrono::milliseconds(50));
  };
  hooks.between = [&](std::size_t done) {
    window.ProcessEvents();
    const auto now = Clock::now();
    // Progress appears only after the first second, then at most every 100 ms: shown at 1.05 s,
    // the next update comes at 1.15 s or later.
    if (now - started > std::chrono::seconds(1) && now - shown > std::chrono::milliseconds(100)) {
      window.SetText(kHint, SearchProgressText(done, scoring.size()));
      shown = now;
    }
  };
  ListScoredCandidates(scoring, threshold, hooks);
  // Reset so a stop pressed during this search does not carry over to the next one.
  ctx.search.stopRequested = false;
  return base::Ok{};
}

}  // namespace

void StartFormulaSearch(core::Context& ctx) {
  ui::Window& window = ctx.window;
  // The between hook calls ProcessEvents, so clicks can arrive mid-search; this flag keeps them
  // from starting a second search.
  if (ctx.search.running) return;
  ctx.search.running = true;
  // The smart filter keeps its own button disabled around the whole search.
  const bool smartWasEnabled = window.Enabled(kSmartButton);
  window.SetEnabled(kStartButton, false);
  window.SetEnabled(kSmartButton, false);
  window.SetEnabled(kSortButton, false);
  window.SetText(kHint, kBusyText);

  // Its destructor runs on every return path, restoring the buttons and clearing running even when
  // no radio is checked.
  struct Finish {
    core::Context& ctx;
    bool smartWasEnabled;
    base::Status searched = base::Ok{};
    ~Finish() {
      // A search that could not run says why until the next one starts.
      ctx.window.SetText(kHint, searched ? "" : searched.error().message);
      ctx.window.SetEnabled(kSortButton, true);
      ctx.window.SetEnabled(kStartButton, true);
      ctx.window.SetEnabled(kSmartButton, smartWasEnabled);
      ctx.search.running = false;
    }
  } finish{ctx, smartWasEnabled};

  // SelectSearchKind checks exactly one radio; if several were checked, each would run and the
  // last status would win.
  if (window.Checked("单选框_搜定位")) finish.searched = SearchPosition(ctx);
  if (window.Checked("单选框_搜二星")) finish.searched = SearchTwoStar(ctx);
  if (window.Checked("单选框_搜三星")) finish.searched = SearchThreeStar(ctx);
}

void StopFormulaSearch(core::Context& ctx) {
  // Only raises the flag; the running search sees it through hooks.stopRequested. The sort button
  // comes back at once so the rows listed so far can be sorted.
  ctx.window.SetEnabled(kSortButton, true);
  ctx.search.stopRequested = true;
}

base::Status SearchPosition(core::Context& ctx) { return RunSearch(ctx, plan::PlanKind::Position); }
base::Status SearchTwoStar(core::Context& ctx) { return RunSearch(ctx, plan::PlanKind::TwoStar); }
base::Status SearchThreeStar(core::Context& ctx) {
  return RunSearch(ctx, plan::PlanKind::ThreeStar);
}

void SelectSearchKind(core::Context& ctx, plan::PlanKind kind) {
  ui::Window& window = ctx.window;
  // Exactly one radio ends up checked, the one whose kind matches.
  for (const auto& k : kKinds) window.SetChecked(k.radio, k.kind == kind);

  window.SetEnabled("组合框_搜注数1", kind == plan::PlanKind::TwoStar);
  window.SetEnabled("组合框_搜注数2", kind == plan::PlanKind::ThreeStar);
  window.SetEnabled(kPositionCombo, kind == plan::PlanKind::Position);
  window.SetEnabled(kPlayCombo, true);

  // The play items are copied from the plan's combo so the same index means the same play in both,
  // which UseSearchFormula's copy relies on.
  const std::string planPlays = ControlsOf(kind).planPlayCombo;
  window.ClearItems(kPlayCombo);
  for (int i = 0; i < window.ItemCount(planPlays); ++i) {
    window.AddItem(kPlayCombo, window.ItemText(planPlays, i));
  }

  window.SetCurrentIndex(kPlayCombo, plan::StartingPlay(window, kind));
  switch (kind) {
    case plan::PlanKind::Position:
      // These defaults are replaced when the search runs, since RunSearch copies the position
      // plan's code and period counts.
      window.SetCurrentIndex(kCodeCombo, 3);
      window.SetCurrentIndex(kPeriodCombo, 3);
      break;
    case plan::PlanKind::TwoStar:
      window.SetCurrentIndex(kCodeCombo, NumberIn(window.Text("编辑框_后二码数")) - 1);
      window.SetCurrentIndex(kPeriodCombo, NumberIn(window.Text("编辑框_后二期数")) - 1);
      break;
    case plan::PlanKind::ThreeStar:
      window.SetCurrentIndex(kCodeCombo, NumberIn(window.Text("编辑框_后三码数")) - 1);
      window.SetCurrentIndex(kPeriodCombo, NumberIn(window.Text("编辑框_后三期数")) - 1);
      break;
  }
  // The rows are deleted below, so a remembered row index would point at nothing.
  ctx.search.selectedResultRow = -1;
  window.DeleteAllRows(kResultList);
}

void SortSearchResults(core::Context& ctx) {
  ui::Window& window = ctx.window;
  const int rows = window.RowCount(kResultList);
  if (rows == 0) return;
  std::vector<ResultEntry> entries;
  entries.reserve(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row) {
    const std::string rate = window.Cell(kResultList, row, 2);
    // The rate text keeps only what precedes '%'; a cell without '%' is kept whole, since npos
    // takes the rest.
    entries.push_back({window.Cell(kResultList, row, 1), rate.substr(0, rate.find('%'))});
  }
  entries = SortByRate(std::move(entries));
  window.DeleteAllRows(kResultList);
  std::vector<std::string> best;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    AppendResultRow(window, static_cast<int>(i) + 1, entries[i].formula, entries[i].rateText);
    // The first ten rows after sorting are the presets to save; fewer rows save fewer.
    if (i < 10) best.push_back(entries[i].formula);
  }
  // The page on show decides the kind, whatever kind was searched.
  const int page = window.CurrentPage("高级选择夹_那星");
  // The tab pages 0 to 2 map to kinds 1 to 3 for the preset file; any other page saves nothing.
  if (page >= 0 && page <= 2) {
    // A gs.ini that cannot be written keeps its old presets, and the
    // user is told why.
    if (auto saved = SaveBestAsPresets(ctx.dataDir, page + 1, best); !saved) {
      window.MessageBox("保存公式", "无法保存预设公式：" +
                                        (ctx.dataDir / plan::kPresetFileName).string() + "\n" +
                                        saved.error().message);
    }
  }
}

void UseSearchFormula(core::Context& ctx) {
  ui::Window& window = ctx.window;
  const int row = ctx.search.selectedResultRow;
  // An unset (-1) or stale row gives an empty formula, which ends the handler before any plan
  // runs.
  const std::string formula =
      row >= 0 && row < window.RowCount(kResultList) ? window.Cell(kResultList, row, 1) : "";
  for (const auto& k : kKinds) {
    if (!window.Checked(k.radio)) continue;
    // A missing record file or first record records nothing; the plan
    // still runs.
    if (!formula.empty()) (void)RecordUsedFormula(ctx.workDir, static_cast<int>(k.kind), formula);
    if (formula.empty()) return;

    // Sets the plan combo to the search combo's index, so both lists must hold the same items in
    // the same order.
    auto copy = [&](const char* plan, const char* search) {
      window.SetCurrentIndex(plan, window.CurrentIndex(search));
    };
    switch (k.kind) {
      case plan::PlanKind::Position:
        copy("组合框_定位起始期1", kStartCombo);
        copy("组合框_定位选1", kPositionCombo);
        copy("组合框_定位选法1", kPlayCombo);
        copy("组合框_定位码1", kCodeCombo);
        copy("组合框_定位期1", kPeriodCombo);
        // The plan page for this kind is brought up before its plans run.
        window.SetCurrentPage("高级选择夹_计划总", k.planTab);
        plan::RunPositionPlans(ctx);
        break;
      case plan::PlanKind::TwoStar:
        copy("组合框_二星起始期1", kStartCombo);
        copy("组合框_二星选1", kPlayCombo);
        copy("组合框_二星码1", kCodeCombo);
        copy("组合框_二星期1", kPeriodCombo);
        copy("组合框_二星注数1", "组合框_搜注数1");
        window.SetCurrentPage("高级选择夹_计划总", k.planTab);
        plan::RunTwoStarPlans(ctx);
        break;
      case plan::PlanKind::ThreeStar:
        copy("组合框_三星起始期1", kStartCombo);
        copy("组合框_三星选1", kPlayCombo);
        copy("组合框_三星码1", kCodeCombo);
        copy("组合框_三星期1", kPeriodCombo);
        copy("组合框_三星注数1", "组合框_搜注数2");
        window.SetCurrentPage("高级选择夹_计划总", k.planTab);
        plan::RunThreeStarPlans(ctx);
        break;
    }
    // Cleared after use, so a second click on the use button does nothing until a row is chosen
    // again.
    ctx.search.selectedResultRow = -1;
  }
}

void SmartFilter(core::Context& ctx) {
  ui::Window& window = ctx.window;
  if (ctx.search.running) return;
  window.SetEnabled(kSmartButton, false);
  for (const auto& k : kKinds) {
    // Only the kind whose plan tab index equals the page showing on 高级选择夹_那星 is searched, sorted
    // and saved.
    if (window.CurrentPage("高级选择夹_那星") != k.planTab) continue;
    SelectSearchKind(ctx, k.kind);
    StartFormulaSearch(ctx);
    SortSearchResults(ctx);
  }
  // Re-enabled here because StartFormulaSearch restores this button to the disabled state it
  // found.
  window.SetEnabled(kSmartButton, true);
}

void BindSearchHandlers(core::Context& ctx) {
  ui::Window& window = ctx.window;
  // Each handler captures ctx by reference, so ctx must outlive the window's bindings; the event's
  // int argument is ignored.
  auto on = [&](const char* name, ui::Event event, void (*handler)(core::Context&)) {
    window.Bind(name, event, [&ctx, handler](int) { handler(ctx); });
  };
  on(kStartButton, ui::Event::Click, &StartFormulaSearch);
  on("按钮_搜停止", ui::Event::Click, &StopFormulaSearch);
  on(kSortButton, ui::Event::Click, &SortSearchResults);
  on("按钮_搜使用公式", ui::Event::Click, &UseSearchFormula);
  on(kSmartButton, ui::Event::Click, &SmartFilter);
  for (const auto& k : kKinds) {
    const plan::PlanKind kind = k.kind;
    window.Bind(k.radio, ui::Event::Click, [&ctx, kind](int) { SelectSearchKind(ctx, kind); });
  }
  window.Bind(kResultList, ui::Event::RowClick,
              [&ctx](int) { ctx.search.selectedResultRow = ctx.window.CurrentRow(kResultList); });
  // Activating a row both selects it and runs its formula, the same as a click followed by the use
  // button.
  window.Bind(kResultList, ui::Event::RowActivate, [&ctx](int) {
    ctx.search.selectedResultRow = ctx.window.CurrentRow(kResultList);
    UseSearchFormula(ctx);
  });
}

}  // namespace search
