/*
 * Turns a lottery's draw windows into a table of draw times per issue day, then answers issue and
 * countdown questions from it. The constructor expands each window into its draw minutes and
 * shifts each one so it lies after dayEnd and at most one day past it, measured from the issue
 * date's midnight. Sorting that table makes index sequence-1 the draw of that sequence. NextIssue,
 * FirstIssueAfter and IssuesBetween walk issues through the table and skip closed days. WindowAt,
 * NextDrawTime and IsGiveUpMinute look only at clock minutes of the windows and never at closed
 * days.
 */
#include "lottery/schedule.h"

#include <algorithm>

namespace lottery {
namespace {

using namespace std::chrono;

// One day in minutes, the period every time of day wraps at.
constexpr minutes kDay = days(1);

// The remainder that is never negative, for times that wrap at midnight.
template <typename Duration>
Duration Wrap(Duration value, Duration period) {
  // A chrono % keeps the sign of value, so a negative rest is lifted by one period: Wrap(-30min,
  // 1440min) gives -30, then 1410.
  Duration rest = value % period;
  return rest < Duration::zero() ? rest + period : rest;
}

minutes MinuteOfDay(base::LocalTime time) { return duration_cast<minutes>(TimeOfDay(time)); }

// A window from 22:00 to 02:00 gives 120 - 1320 = -1200, wrapped to 240 minutes; a window whose
// start equals its end has length 0, holds no time and adds no draw.
minutes Length(const DrawWindow& window) { return Wrap(window.end - window.start, kDay); }

}  // namespace

seconds TimeOfDay(base::LocalTime time) { return floor<seconds>(time - floor<days>(time)); }

bool DrawWindow::Contains(base::LocalTime time) const {
  // Minutes since the window's start, wrapped, must fall short of its length: for 22:00 with
  // length 240, 01:30 gives 90 - 1320 wrapped to 210, which is inside, while 02:00 gives exactly
  // 240, which is outside.
  return Wrap(MinuteOfDay(time) - start, kDay) < Length(*this);
}

bool DrawWindow::IsDrawMinute(base::LocalTime time) const {
  return Wrap(MinuteOfDay(time) - start, cadence) == minutes::zero();
}

Schedule::Schedule(std::vector<DrawWindow> windows, minutes dayEnd, minutes giveUpAfter,
                   std::vector<year_month_day> closedDays, bool countsAcrossPauses)
    : windows_(std::move(windows)),
      giveUpAfter_(giveUpAfter),
      closedDays_(std::move(closedDays)),
      countsAcrossPauses_(countsAcrossPauses) {
  // IsClosed searches this vector with binary_search, which needs it sorted.
  std::sort(closedDays_.begin(), closedDays_.end());
  for (const DrawWindow& window : windows_) {
    for (minutes open{0}; open < Length(window); open += window.cadence) {
      // A draw at the day's end itself is the last of the day before.
      minutes intoDay = Wrap(window.start + open - dayEnd, kDay);
      // With dayEnd at 02:00, a draw at 01:00 wraps to 1380 and becomes 1500 minutes, on the next
      // date; a draw at 02:00 wraps to 0 and becomes a full day, the last draw; a draw at 02:10
      // becomes 130, sequence 1.
      if (intoDay == minutes::zero()) intoDay = kDay;
      drawTimes_.push_back(dayEnd + intoDay);
    }
  }
  // Offsets ordered by time, so sequence order and draw order agree across windows.
  std::sort(drawTimes_.begin(), drawTimes_.end());
}

local_seconds Schedule::DrawTime(year_month_day date, int sequence) const {
  // sequence must lie in 1 to DrawsPerDay; the vector is indexed without a check.
  return local_days(date) + drawTimes_[static_cast<std::size_t>(sequence - 1)];
}

Issue Schedule::NextIssue(const Issue& issue) const {
  if (issue.sequence < DrawsPerDay()) return {issue.date, issue.sequence + 1};
  local_days next = local_days(issue.date) + days(1);
  while (IsClosed(year_month_day(next))) next += days(1);
  return {year_month_day(next), 1};
}

// An issue day's draws fall within the two days from its midnight, so every
// draw of the issue day two days before time's date lies before time.
Issue Schedule::FirstIssueAfter(local_seconds time) const {
  Issue issue = NextIssue({year_month_day(floor<days>(time) - days(2)), DrawsPerDay()});
  while (DrawTime(issue) <= time) issue = NextIssue(issue);
  return issue;
}

std::vector<Issue> Schedule::IssuesBetween(local_seconds from, local_seconds to) const {
  std::vector<Issue> issues;
  // Every issue from FirstIssueAfter is strictly after from; the loop ends at the first issue
  // drawn after to.
  for (Issue issue = FirstIssueAfter(from); DrawTime(issue) <= to; issue = NextIssue(issue)) {
    issues.push_back(issue);
  }
  return issues;
}

bool Schedule::IsClosed(year_month_day date) const {
  return std::binary_search(closedDays_.begin(), closedDays_.end(), date);
}

const DrawWindow* Schedule::WindowAt(base::LocalTime time) const {
  for (const DrawWindow& window : windows_) {
    // Overlapping windows resolve to the first one in constructor order.
    if (window.Contains(time)) return &window;
  }
  return nullptr;
}

std::optional<base::LocalTime> Schedule::NextDrawTime(base::LocalTime now) const {
  const auto start = floor<seconds>(now);
  const DrawWindow* window = WindowAt(start);
  if (!window && countsAcrossPauses_ && !windows_.empty()) {
    const DrawWindow* next = nullptr;
    // A wrapped wait is always below one day, so the first candidate always replaces this value
    // and next is never null once windows_ has a member.
    seconds wait = days(1);
    for (const DrawWindow& candidate : windows_) {
      // Seconds from now to this window's start, wrapped: at 09:58:30, a start of 10:00 gives 90
      // seconds.
      const seconds until = Wrap(seconds(candidate.start) - TimeOfDay(start), seconds(days(1)));
      if (until < wait) {
        wait = until;
        next = &candidate;
      }
    }
    return start + wait + next->countdownDelay;
  }
  if (!window) return std::nullopt;
  // The offset into the current grid step, in [0, cadence): with a cadence of 10 minutes from
  // 10:00, 10:03:20 gives 200 seconds and a target 400 seconds on at 10:10:00 plus the delay;
  // exactly on a grid minute, the target is a whole cadence ahead.
  const seconds sinceGridMinute = Wrap(TimeOfDay(start) - window->start, seconds(window->cadence));
  return start + (window->cadence - sinceGridMinute) + window->countdownDelay;
}

bool Schedule::IsGiveUpMinute(base::LocalTime time) const {
  const minutes minute = MinuteOfDay(time);
  return std::any_of(windows_.begin(), windows_.end(), [&](const DrawWindow& window) {
    // With a window starting at 10:00 with a cadence of 10 and a giveUpAfter of 4, the give-up
    // minutes are 10:04, 10:14 and so on, whether or not that window is open.
    return Wrap(minute - window.start - giveUpAfter_, window.cadence) == minutes::zero();
  });
}

}  // namespace lottery
