/*
 * Copies a chart row by row, putting a gap row before a draw row whenever the schedule expects
 * issues between it and the last readable issue above. Only rows with a ballColumns entry are
 * checked; summary rows are copied unchanged.
 */
#include "trend/gap_rows.h"

#include <optional>
#include <string>
#include <vector>

#include "lottery/issue.h"

namespace trend {

namespace {

// The issues the schedule expects after `before` and before `issue`.
std::size_t MissingBetween(const lottery::Issue& before, const lottery::Issue& issue,
                           const lottery::Schedule& schedule) {
  if (issue <= before) return 0;
  const std::size_t drawn =
      schedule.IssuesBetween(schedule.DrawTime(before), schedule.DrawTime(issue)).size();
  // One fewer than IssuesBetween returns, so 1 means no gap and 3 means 2 missing; an empty result
  // gives 0 instead of wrapping.
  return drawn > 0 ? drawn - 1 : 0;
}

}  // namespace

TrendChart WithGapRows(const TrendChart& chart, const lottery::Lottery& lottery) {
  TrendChart marked;
  std::optional<lottery::Issue> above;
  for (std::size_t row = 0; row < chart.rows.size(); ++row) {
    if (row < chart.ballColumns.size()) {
      auto issue = lottery::ParseKeptIssue(chart.rows[row][kIssueColumn], lottery);
      if (issue && above) {
        if (std::size_t missing = MissingBetween(*above, issue.value(), lottery.schedule)) {
          std::vector<std::string> gap(kColumnCount);
          gap[kIssueColumn] = "缺 " + std::to_string(missing) + " 期";
          marked.rows.push_back(std::move(gap));
          marked.ballColumns.push_back(kGapMark);
        }
      }
      // An unreadable issue leaves `above` as it was, so the next readable row is measured from
      // the last readable one.
      if (issue) above = issue.value();
      marked.ballColumns.push_back(chart.ballColumns[row]);
    }
    marked.rows.push_back(chart.rows[row]);
  }
  return marked;
}

}  // namespace trend
