/*
 * Rebuilds the trend chart control whenever either of its combo boxes is chosen or the archive
 * changes. DrawsFor reads the shown draws plus a thousand older ones. It reads the whole archive
 * instead when some digit of the chosen position is missing among those older draws. The chart
 * built from the result, with gap rows added, then replaces every row of the control.
 */
#include "trend/trend_handlers.h"

#include <array>
#include <cstddef>

#include "archive/archive_handlers.h"
#include "base/leading_number.h"
#include "trend/gap_rows.h"
#include "trend/trend_chart.h"

namespace trend {
namespace {

// Row marks from the chart go straight to SetRowMark, so the two gap marks must be equal.
static_assert(kGapMark == ui::kGapRowMark, "the chart's gap rows go through the window as marked");

constexpr const char* kChart = "走势图_号码";
constexpr const char* kPositionCombo = "组合框_走势位置";
constexpr const char* kCountCombo = "组合框_走势期数";

// Draws read before the shown rows: enough for every digit to have shown
// itself in all but freak archives, which are then read whole.
constexpr std::size_t kLookBack = 1000;

// Looks only at entries ahead of the last `shown` and stops once all ten digits have appeared.
// With 1050 draws and 50 shown, it scans at most indices 0 to 999.
bool EveryDigitBefore(const std::vector<lottery::Draw>& draws, std::size_t shown, int position) {
  std::array<bool, 10> seen{};
  int missing = 10;
  for (std::size_t i = 0; i + shown < draws.size() && missing > 0; ++i) {
    const int digit = DigitAt(draws[i].code, position);
    if (digit >= 0 && !seen[static_cast<std::size_t>(digit)]) {
      seen[static_cast<std::size_t>(digit)] = true;
      --missing;
    }
  }
  return missing == 0;
}

std::vector<lottery::Draw> DrawsFor(core::Context& ctx, std::size_t shown, int position) {
  std::vector<lottery::Draw> draws = archive::NewestArchivedDraws(ctx, shown + kLookBack);
  // A short read means the archive is already whole: 50 shown asks for 1050 draws, and an 800-draw
  // archive returns its 800 as they are.
  if (draws.size() < shown + kLookBack || EveryDigitBefore(draws, shown, position)) return draws;
  // A digit not seen for a thousand draws: its omission runs further back.
  return archive::NewestArchivedDraws(ctx, SIZE_MAX);
}

}  // namespace

void RebuildTrendChart(core::Context& ctx) {
  ui::Window& window = ctx.window;
  // A negative combo index falls back to position 0.
  const int position = std::max(window.CurrentIndex(kPositionCombo), 0);
  const int shown = base::LeadingCount<int>(window.Text(kCountCombo));
  const std::vector<lottery::Draw> draws =
      DrawsFor(ctx, static_cast<std::size_t>(std::max(shown, 0)), position);
  const TrendChart chart = WithGapRows(BuildTrendChart(draws, position, shown), ctx.lottery);

  window.DeleteAllRows(kChart);
  for (std::size_t r = 0; r < chart.rows.size(); ++r) {
    const int row = window.InsertRow(kChart, -1);
    const auto& cells = chart.rows[r];
    for (std::size_t c = 0; c < cells.size(); ++c) {
      window.SetCell(kChart, row, static_cast<int>(c), cells[c]);
    }
    // Rows past the end of ballColumns get no mark.
    if (r < chart.ballColumns.size()) window.SetRowMark(kChart, row, chart.ballColumns[r]);
  }
}

void BindTrendHandlers(core::Context& ctx) {
  for (const char* combo : {kPositionCombo, kCountCombo}) {
    // The handlers hold ctx by reference, so ctx must outlive the window bindings and the
    // subscription.
    ctx.window.Bind(combo, ui::Event::ItemChosen, [&ctx](int) { RebuildTrendChart(ctx); });
  }
  ctx.events.Subscribe(core::Event::ArchiveChanged, core::Stage::TrendChart,
                       [&ctx] { RebuildTrendChart(ctx); });
}

}  // namespace trend
