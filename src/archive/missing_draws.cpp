/*
 * Finds the issues missing from the archive over a recent span and reports them in runs.
 * RecentMissingRuns reads the store's summary for its oldest and newest issue, picks the span's
 * first issue, asks the store for the missing issues up to the newest, and hands them to
 * GroupMissingRuns. GroupMissingRuns joins each issue that is the schedule's successor of a run's
 * last issue onto that run. FormatMissingReport writes one line per run and then a total.
 */
#include "archive/missing_draws.h"

#include "lottery/lottery.h"

namespace archive {

std::vector<MissingRun> GroupMissingRuns(const std::vector<lottery::Issue>& missing,
                                         const lottery::Schedule& schedule) {
  std::vector<MissingRun> runs;
  for (const lottery::Issue& issue : missing) {
    // The input must be oldest first; an issue that does not follow the previous one opens a new
    // run, so missing 5, 6 and 9 give the runs 5-6 (count 2) and 9-9 (count 1).
    if (!runs.empty() && schedule.NextIssue(runs.back().last) == issue) {
      runs.back().last = issue;
      ++runs.back().count;
    } else {
      runs.push_back({issue, issue, 1});
    }
  }
  return runs;
}

base::Result<std::vector<MissingRun>> RecentMissingRuns(const DrawStore& store,
                                                        std::chrono::days span) {
  auto summary = store.Summary();
  if (!summary) return summary.error();
  // An empty archive has no first or last issue to parse, so it returns before ParseKeptIssue is
  // reached.
  if (summary.value().count == 0) return std::vector<MissingRun>{};
  const lottery::Lottery& lottery = store.lottery();
  const lottery::Schedule& schedule = lottery.schedule;
  // The summary hands out only issues that pass the door, which parse.
  const lottery::Issue oldest = lottery::ParseKeptIssue(summary.value().first, lottery).value();
  const lottery::Issue newest = lottery::ParseKeptIssue(summary.value().last, lottery).value();
  const std::chrono::local_seconds spanStart = schedule.DrawTime(newest) - span;
  // However many days are asked, nothing before the archive's oldest draw.
  const lottery::Issue first =
      schedule.DrawTime(oldest) > spanStart ? oldest : schedule.FirstIssueAfter(spanStart);
  auto missing = store.MissingIssues(first, newest);
  if (!missing) return missing.error();
  std::vector<MissingRun> runs = GroupMissingRuns(missing.value(), schedule);
  // Issues before the span's oldest archived draw lie between no two draws.
  if (!runs.empty() && runs.front().first == first) runs.erase(runs.begin());
  return runs;
}

std::string FormatMissingReport(const std::vector<MissingRun>& runs) {
  // With no lottery given, issues are formatted as the lottery returned by lottery::Chongqing().
  return FormatMissingReport(runs, lottery::Chongqing());
}

std::string FormatMissingReport(const std::vector<MissingRun>& runs,
                                const lottery::Lottery& lottery) {
  std::string report;
  std::int64_t missing = 0;
  for (const MissingRun& run : runs) {
    report += lottery::FormatIssue(run.first, lottery) + " " +
              lottery::FormatIssue(run.last, lottery) + "\n";
    missing += run.count;
  }
  // The total is the sum of the runs' counts, so an empty list gives only "missing 0".
  return report + "missing " + std::to_string(missing) + "\n";
}

}  // namespace archive
