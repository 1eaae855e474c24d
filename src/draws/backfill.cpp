/*
 * Fills gaps in the archive over the last few days. BackfillMissingDraws first stores the draw
 * list on screen and asks the archive which issues are absent between the backfill start and its
 * newest draw. It turns those issues into history-page days, fetches the pages and stores what
 * comes back. Two DrawState fields guard the fetch: backfilling turns away a call made while pages
 * are awaited, and lastBackfill keeps attempts a minute apart. When a draw is added, the list is
 * rebuilt from the archive.
 */
#include "draws/backfill.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "archive/archive_handlers.h"
#include "archive/archive_state.h"
#include "draws/backfill_range.h"
#include "draws/draw_list.h"
#include "draws/draw_state.h"
#include "draws/history_worker.h"
#include "lottery/lottery.h"

namespace draws {

using namespace std::chrono;

namespace {

// Counted from the last fetch that started, not from every call, so calls that found nothing
// missing do not hold back the next one.
constexpr auto kRetryGap = minutes(1);

struct Span {
  lottery::Issue first;
  lottery::Issue last;
};

// From the backfill's start to the archive's newest draw; none for an
// archive that holds nothing.
std::optional<Span> StoredSpan(const archive::DrawStore& store, year_month_day today) {
  auto summary = store.Summary();
  if (!summary || summary.value().count == 0) return std::nullopt;
  const lottery::Lottery& lottery = store.lottery();
  auto oldest = lottery::ParseKeptIssue(summary.value().first, lottery);
  auto newest = lottery::ParseKeptIssue(summary.value().last, lottery);
  if (!oldest || !newest) return std::nullopt;
  return Span{BackfillStart(today, oldest.value()), newest.value()};
}

// FillDrawList takes its rows newest first, hence the reversal of what Newest returns.
void RebuildDrawList(core::Context& ctx) {
  auto newest = ctx.archive.store->Newest(kDrawListRows);
  if (!newest) return;
  std::vector<lottery::Draw> rows = std::move(newest.value());
  std::reverse(rows.begin(), rows.end());
  FillDrawList(ctx.window, rows);
}

}  // namespace

void BackfillMissingDraws(core::Context& ctx, std::string_view source) {
  DrawState& state = ctx.draws;
  ui::Window& window = ctx.window;
  if (state.backfilling) return;
  if (state.lastBackfill && window.Now() - *state.lastBackfill < kRetryGap) return;

  std::vector<lottery::Draw> listed = ReadDrawList(window);
  // Reversed from the list's newest-first order before it goes to the archive.
  std::reverse(listed.begin(), listed.end());
  if (!archive::StoreDraws(ctx, listed, source)) return;
  const year_month_day today{floor<days>(window.Now())};
  const archive::DrawStore& store = *ctx.archive.store;
  const std::optional<Span> span = StoredSpan(store, today);
  // last < first when the archive's newest draw is older than the first backfill day: there is
  // nothing in the window to look into.
  if (!span || span->last < span->first) return;
  auto missing = store.MissingIssues(span->first, span->last);
  if (!missing) return;
  const std::vector<year_month_day> pages = BackfillDays(missing.value(), today);
  if (pages.empty()) return;

  state.lastBackfill = window.Now();
  // Set only around the fetch, so a call that arrives while the pages are awaited returns at once.
  state.backfilling = true;
  const std::vector<std::string> items = FetchHistory(ctx, pages);
  state.backfilling = false;
  const std::vector<lottery::Draw> fetched = BackfillDraws(items, span->last, ctx.lottery);
  auto counts = archive::StoreDraws(ctx, fetched, "history");
  // Nothing new was stored, so the list and the summary stay as they were.
  if (!counts || counts->added == 0) return;
  RebuildDrawList(ctx);
  archive::ShowArchiveSummary(ctx);
}

}  // namespace draws
