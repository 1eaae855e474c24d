/*
 * Bounds the backfill window by date: FirstDay gives its oldest day, BackfillStart and
 * BackfillDays limit the issues looked into and the pages fetched, and BackfillDraws turns the
 * fetched items into draws.
 */
#include "draws/backfill_range.h"

#include <algorithm>

#include "lottery/lottery.h"

namespace draws {

using namespace std::chrono;

namespace {

year_month_day FirstDay(year_month_day today) {
  // Today is one of the kBackfillDays, so seven days reach back to six days before today.
  return year_month_day{local_days(today) - (kBackfillDays - days(1))};
}

}  // namespace

lottery::Issue BackfillStart(year_month_day today, const lottery::Issue& oldestStored) {
  return std::max(lottery::Issue{FirstDay(today), 1}, oldestStored);
}

std::vector<year_month_day> BackfillDays(const std::vector<lottery::Issue>& missing,
                                         year_month_day today) {
  const year_month_day first = FirstDay(today);
  std::vector<year_month_day> pages;
  for (const lottery::Issue& issue : missing) {
    if (issue.date < first || issue.date > today) continue;
    // Only adjacent days are merged, so each day appears once when the missing issues come in
    // issue order.
    if (pages.empty() || pages.back() != issue.date) pages.push_back(issue.date);
  }
  return pages;
}

std::vector<lottery::Draw> BackfillDraws(const std::vector<std::string>& items,
                                         const lottery::Issue& newest,
                                         const lottery::Lottery& lottery) {
  std::vector<lottery::Draw> draws;
  for (auto item = items.rbegin(); item != items.rend(); ++item) {
    // The first 12 characters are the issue and the rest is the code; reverse iteration turns
    // newest-first items into oldest-first draws.
    lottery::Draw draw{item->substr(0, 12), item->size() > 12 ? item->substr(12) : ""};
    auto issue = lottery::ParseKeptIssue(draw.issue, lottery);
    if (!issue || issue.value() > newest) continue;
    draws.push_back(std::move(draw));
  }
  return draws;
}

}  // namespace draws
