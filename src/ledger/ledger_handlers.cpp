/*
 * Connects the ledger page to the rest of the program. Plans that are shown, copied or sent are
 * published to the ledger store, open entries are judged whenever the archive changes, and the
 * page's list is refilled from the store under its kind and formula filters. The store is opened
 * on first need and kept in ctx.ledger.store; ShowLedgerPage does nothing until it exists.
 * Failures are reported in the status label.
 */
#include "ledger/ledger_handlers.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

#include "archive/archive_handlers.h"
#include "archive/archive_state.h"
#include "ledger/ledger_entries.h"
#include "ledger/ledger_judging.h"
#include "ledger/ledger_state.h"
#include "ledger/ledger_text.h"
#include "ledger/published_plan.h"
#include "lottery/lottery.h"
#include "plan/plan_page_run.h"
#include "push/push_state.h"

namespace ledger {
namespace {

constexpr const char* kList = "超级列表框_战绩";
constexpr const char* kKindCombo = "组合框_战绩类型";
constexpr const char* kFormulaCombo = "组合框_战绩公式";
constexpr const char* kSummaryLabel = "标签_战绩汇总";
constexpr const char* kStatusLabel = "标签_战绩状态";
constexpr const char* kAll = "全部";

// The window's clock, cut to whole seconds, for every time handed to the store.
std::chrono::local_seconds Now(const core::Context& ctx) {
  return std::chrono::floor<std::chrono::seconds>(ctx.window.Now());
}

void SayFailure(core::Context& ctx, const std::string& what, const base::Error& error) {
  ctx.window.SetText(kStatusLabel, what + "：" + error.message);
}

// Builds the prediction from the shown plan and records one publication at the given place. A
// failure is only reported.
void Publish(core::Context& ctx, const plan::ShownPlan& shown, std::string_view place) {
  const Prediction prediction =
      PredictionOf(shown.settings, shown.formula, shown.source, shown.open, ctx.lottery);
  auto recorded = ctx.ledger.store->Publish(prediction, place, Now(ctx));
  if (!recorded) SayFailure(ctx, "战绩记录失败", recorded.error());
}

// The page's kind filter as the ledger names kinds; empty for all.
std::string_view ChosenKind(const ui::Window& window) {
  // Index 0 is the 全部 item; -1 and any index past 3 also mean no filter.
  switch (window.CurrentIndex(kKindCombo)) {
    case 1:
      return "position";
    case 2:
      return "two";
    case 3:
      return "three";
    default:
      return {};
  }
}

std::string ChosenFormula(const ui::Window& window) {
  const int index = window.CurrentIndex(kFormulaCombo);
  // Index 0 is 全部 and -1 means an empty combo; both give an empty formula, which means no filter.
  return index > 0 ? window.ItemText(kFormulaCombo, index) : std::string();
}

// The formulas of the entries, each once, for the formula filter; the choice
// stays when its formula is still there.
void FillFormulas(ui::Window& window, const std::vector<Entry>& entries) {
  // The choice is read before ClearItems wipes it. The set sorts the formulas and drops
  // duplicates. If the old choice is gone, the index stays 0, which is 全部.
  const std::string chosen = ChosenFormula(window);
  std::set<std::string> formulas;
  for (const Entry& e : entries) formulas.insert(e.prediction.formula);
  window.ClearItems(kFormulaCombo);
  window.AddItem(kFormulaCombo, kAll);
  int index = 0;
  for (const std::string& formula : formulas) {
    window.AddItem(kFormulaCombo, formula);
    if (formula == chosen) index = window.ItemCount(kFormulaCombo) - 1;
  }
  window.SetCurrentIndex(kFormulaCombo, index);
}

std::string IssuesText(const Prediction& p) {
  // Empty when there is no first issue. Otherwise it is the first issue, a dash, and only the
  // sequence part of the last issue.
  if (p.firstIssue.empty()) return {};
  return p.firstIssue + "—" + std::string(lottery::IssueSequence(p.lastIssue));
}

std::string LotteryName(std::string_view id) {
  const lottery::Lottery* found = lottery::FindLottery(id);
  // An unknown lottery id is shown as the id itself.
  return found ? found->name : std::string(id);
}

void ShowRow(ui::Window& window, const Entry& e) {
  const int row = window.InsertRow(kList, -1);
  std::string shown = e.prediction.prediction;
  // The '|' separators of the prediction are shown as '*'.
  std::replace(shown.begin(), shown.end(), '|', '*');
  // The time cell replaces the character at index 10 with a space and keeps 16 characters. The
  // cells follow the order of the list's columns.
  const std::string cells[] = {
      // No room for the seconds; the export keeps them.
      std::string(e.recordedAt).replace(10, 1, " ").substr(0, 16),
      LotteryName(e.prediction.lottery),
      e.prediction.play + " " + e.prediction.formula,
      shown,
      IssuesText(e.prediction),
      ResultText(e),
      PlacesText(e),
  };
  for (int column = 0; column < static_cast<int>(std::size(cells)); ++column) {
    window.SetCell(kList, row, column, cells[column]);
  }
}

}  // namespace

bool OpenLedger(core::Context& ctx) {
  // The store is opened only once. A failed open keeps nothing, so the next call tries again.
  if (ctx.ledger.store) return true;
  auto opened = LedgerStore::Open(ctx.dataDir / kLedgerFileName, Now(ctx));
  if (!opened) {
    SayFailure(ctx, "战绩记录无法打开", opened.error());
    return false;
  }
  if (!opened.value().notice.empty()) ctx.window.SetText(kStatusLabel, opened.value().notice);
  ctx.ledger.store.emplace(std::move(opened.value().store));
  return true;
}

void RecordShownPlan(core::Context& ctx, plan::PlanKind kind) {
  auto shown = plan::ShownPlanOf(ctx, kind);
  // Records only when a plan of that kind is shown now, then refreshes the page.
  if (!shown || !OpenLedger(ctx)) return;
  Publish(ctx, *shown, "shown");
  ShowLedgerPage(ctx);
}

void RecordPlansIn(core::Context& ctx, std::string_view text,
                   const std::vector<std::string>& places) {
  bool any = false;
  for (plan::PlanKind kind :
       {plan::PlanKind::Position, plan::PlanKind::TwoStar, plan::PlanKind::ThreeStar}) {
    auto shown = plan::ShownPlanOf(ctx, kind);
    // A plan counts as contained when its open line occurs in the text. Each contained plan is
    // published once per place, in the order of places.
    if (!shown || text.find(shown->open.line) == std::string_view::npos) continue;
    // If the ledger cannot be opened, nothing more is recorded and the page is not refreshed.
    if (!OpenLedger(ctx)) return;
    for (const std::string& place : places) Publish(ctx, *shown, place);
    any = true;
  }
  if (any) ShowLedgerPage(ctx);
}

void JudgeLedger(core::Context& ctx) {
  std::error_code error;
  // With no store open and no ledger file, there is nothing to judge and no file is created; an
  // error from exists counts as no file.
  if (!ctx.ledger.store && !std::filesystem::exists(ctx.dataDir / kLedgerFileName, error)) return;
  if (!OpenLedger(ctx)) return;
  // Judging needs the archive. Without it, the page is still refreshed with the entries unjudged.
  if (archive::OpenArchive(ctx)) {
    auto judged = JudgeOpenEntries(*ctx.ledger.store, *ctx.archive.store, Now(ctx));
    if (!judged) SayFailure(ctx, "战绩判定失败", judged.error());
  }
  ShowLedgerPage(ctx);
}

void ShowLedgerPage(core::Context& ctx) {
  ui::Window& window = ctx.window;
  if (!ctx.ledger.store) return;
  auto rows = ctx.ledger.store->Rows();
  if (!rows) {
    SayFailure(ctx, "战绩记录无法读取", rows.error());
    return;
  }
  const std::vector<Entry> entries = EntriesOf(rows.value().records);
  // The formulas are refilled before the filters are read, so a choice whose formula has vanished
  // falls back to all.
  FillFormulas(window, entries);
  const std::string_view kind = ChosenKind(window);
  const std::string formula = ChosenFormula(window);
  std::vector<Entry> shown;
  // Entries come oldest first, so walking them in reverse puts the newest at the top. The summary
  // covers only the entries that pass the filters.
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    if (!kind.empty() && e->prediction.kind != kind) continue;
    if (!formula.empty() && e->prediction.formula != formula) continue;
    shown.push_back(*e);
  }
  window.DeleteAllRows(kList);
  for (const Entry& e : shown) ShowRow(window, e);
  window.SetText(kSummaryLabel, SummaryLine(shown));
}

void BindLedgerHandlers(core::Context& ctx) {
  ui::Window& window = ctx.window;
  window.Bind(kKindCombo, ui::Event::ItemChosen, [&ctx](int) { ShowLedgerPage(ctx); });
  window.Bind(kFormulaCombo, ui::Event::ItemChosen, [&ctx](int) { ShowLedgerPage(ctx); });
  window.Bind("超级按钮_校验战绩", ui::Event::Click, [&ctx](int) {
    ctx.window.SetText(kStatusLabel,
                       VerificationText(VerifyLedgerFile(ctx.dataDir / kLedgerFileName)));
  });
  const std::pair<core::Event, plan::PlanKind> shownEvents[] = {
      {core::Event::PositionPlanShown, plan::PlanKind::Position},
      {core::Event::TwoStarPlanShown, plan::PlanKind::TwoStar},
      {core::Event::ThreeStarPlanShown, plan::PlanKind::ThreeStar},
  };
  for (const auto& [event, kind] : shownEvents) {
    ctx.events.Subscribe(event, core::Stage::Ledger,
                         [&ctx, kind = kind] { RecordShownPlan(ctx, kind); });
  }
  ctx.events.Subscribe(core::Event::CollectionCopied, core::Stage::Ledger, [&ctx] {
    RecordPlansIn(ctx, ctx.window.Text("编辑框_计划和集"), {"copied"});
  });
  ctx.events.Subscribe(core::Event::CollectionSent, core::Stage::Ledger, [&ctx] {
    std::vector<std::string> places;
    // Each group the push reached becomes a place such as "sent:<group>", which PlacesText shows
    // as 发送:<group>.
    for (const std::string& group : ctx.push.reached) places.push_back("sent:" + group);
    RecordPlansIn(ctx, ctx.push.sentText, places);
  });
  // Every archive change judges the open entries again and refreshes the page.
  ctx.events.Subscribe(core::Event::ArchiveChanged, core::Stage::Ledger,
                       [&ctx] { JudgeLedger(ctx); });
}

}  // namespace ledger
