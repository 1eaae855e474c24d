#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/draw_store.h"
#include "base/result.h"
#include "lottery/issue.h"
#include "lottery/schedule.h"

namespace archive {

// Issues missing one after another on the schedule, first and last included.
struct MissingRun {
  lottery::Issue first;
  lottery::Issue last;
  std::int64_t count = 0;
  bool operator==(const MissingRun&) const = default;
};

// Missing issues, oldest first, in runs of the schedule's successors: a day's
// last issue runs on into the next day's first.
std::vector<MissingRun> GroupMissingRuns(const std::vector<lottery::Issue>& missing,
                                         const lottery::Schedule& schedule);

// The issues missing between the oldest and the newest archived draw among
// those drawn in the `span` up to the newest archived draw (after its draw
// time less span). None for an empty archive.
base::Result<std::vector<MissingRun>> RecentMissingRuns(const DrawStore& store,
                                                        std::chrono::days span);

// "FIRST LAST" a run a line, oldest first, then "missing M".
std::string FormatMissingReport(const std::vector<MissingRun>& runs);

}  // namespace archive
