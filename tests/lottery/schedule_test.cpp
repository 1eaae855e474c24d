/*
 * Checks the Chongqing draw schedule as data: which window holds a time, the countdown target, the
 * give-up minutes, the time of each numbered draw, and which issues fall between two instants. The
 * schedule splits the day into a day window, a night window and a pause with no draws.
 * Hand-written hour-and-minute rules are kept as a second source, and every second and every
 * minute of one day is compared against them. Two schedules built in the tests add an issue day
 * that runs past midnight and a schedule with closed days.
 */
#include "lottery/schedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "lottery/lottery.h"

namespace lottery {
namespace {

using namespace std::chrono;

// The issue day that every At time and DrawTime check is built on.
constexpr year_month_day kDay = 2014y / January / 5d;

// Counts from midnight of kDay; the default millisecond keeps most times on whole seconds.
base::LocalTime At(int hour, int minute, int second, int millisecond = 0) {
  return base::LocalTime{local_days(kDay).time_since_epoch()} + hours(hour) + minutes(minute) +
         seconds(second) + milliseconds(millisecond);
}

const Schedule& Chongqing() { return lottery::Chongqing().schedule; }

TEST(DrawScheduleTest, WindowsOfTheDay) {
  // Pointers are compared, so WindowAt must return an element of windows() itself, or nullptr in
  // the pause. Each window includes its start and excludes its end: 21:59:59 is day and 22:00:00
  // is night; 01:59:59 is night and 02:00:00 is no window.
  const DrawWindow* day = &Chongqing().windows()[0];
  const DrawWindow* night = &Chongqing().windows()[1];
  EXPECT_EQ(Chongqing().WindowAt(At(10, 0, 0)), day);
  EXPECT_EQ(Chongqing().WindowAt(At(21, 59, 59)), day);
  EXPECT_EQ(Chongqing().WindowAt(At(22, 0, 0)), night);
  EXPECT_EQ(Chongqing().WindowAt(At(0, 0, 0)), night);
  EXPECT_EQ(Chongqing().WindowAt(At(1, 59, 59)), night);
  EXPECT_EQ(Chongqing().WindowAt(At(2, 0, 0)), nullptr);
  EXPECT_EQ(Chongqing().WindowAt(At(9, 59, 59)), nullptr);
}

TEST(DrawScheduleTest, TimeOfDayReadsWholeSeconds) {
  // The 999 ms are dropped, not rounded up to the next second.
  EXPECT_EQ(TimeOfDay(At(23, 7, 30, 999)), hours(23) + minutes(7) + seconds(30));
}

// At 14:00, inside the day window, 7 and 57 are still give-up minutes. The expected minutes follow
// a five-minute grid, as the every-minute check below requires.
TEST(DrawScheduleTest, GiveUpTwoMinutesAfterEachDrawMinute) {
  for (int minute : {2, 7, 12, 32, 57}) {
    EXPECT_TRUE(Chongqing().IsGiveUpMinute(At(14, minute, 0))) << minute;
  }
  for (int minute : {0, 1, 3, 5, 30, 58}) {
    EXPECT_FALSE(Chongqing().IsGiveUpMinute(At(14, minute, 0))) << minute;
  }
}

// Day targets are the next ten-minute mark plus 2 s, and night targets the next five-minute mark.
// A time exactly on a mark moves to the following one: 12:40:00 gives 12:50:02.
TEST(NextDrawTimeTest, TargetsOfTheDayAndNightWindows) {
  struct Case {
    base::LocalTime now, target;
  };
  // For 23:59:00 the target is midnight of the next day, written as kDay plus one minute.
  for (const Case& c : std::vector<Case>{
           {At(12, 34, 10), At(12, 40, 2)},
           {At(12, 39, 59), At(12, 40, 2)},
           {At(12, 40, 0), At(12, 50, 2)},
           {At(12, 40, 1), At(12, 50, 2)},
           {At(10, 0, 0), At(10, 10, 2)},
           {At(23, 7, 30), At(23, 10, 0)},
           {At(23, 10, 0), At(23, 15, 0)},
           {At(23, 14, 59), At(23, 15, 0)},
           {At(12, 34, 10, 700), At(12, 40, 2)},  // fractions of the clock are cut off
           // the window is the one of the starting time
           {At(21, 55, 0), At(22, 0, 2)},
           {At(1, 57, 0), At(2, 0, 0)},
           {At(23, 59, 0), At(23, 59, 0) + minutes(1)},
       }) {
    EXPECT_EQ(Chongqing().NextDrawTime(c.now), c.target);
  }
}

// 02:00:00 already counts as the pause, so no target is given.
TEST(NextDrawTimeTest, NoTargetInThePause) {
  EXPECT_EQ(Chongqing().NextDrawTime(At(5, 0, 0)), std::nullopt);
  EXPECT_EQ(Chongqing().NextDrawTime(At(2, 0, 0)), std::nullopt);
  EXPECT_EQ(Chongqing().NextDrawTime(At(9, 59, 59)), std::nullopt);
}

// The rules as they were written before the schedule became data: the hour
// picks the window, the minute's last digit the draw minutes.
enum class OldWindow { Day, Night, Pause };

// Only the hour is read: 10 to 21 is day, 22, 23, 0 and 1 are night, and 2 to 9 is the pause.
OldWindow OldWindowOfHour(int hour) {
  if (hour >= 10 && hour < 22) return OldWindow::Day;
  if (hour >= 22 || hour < 2) return OldWindow::Night;
  return OldWindow::Pause;
}

// For 12:34:10, the day formula adds (9 - 4) * 60 + (59 - 10) + 3 = 352 s, giving 12:40:02. For
// 23:07:30, the night formula adds (4 - 2) * 60 + 29 + 1 = 150 s, giving 23:10:00.
std::optional<base::LocalTime> OldNextDrawTime(int hour, int minute, int second) {
  const base::LocalTime start = At(hour, minute, second);
  switch (OldWindowOfHour(hour)) {
    case OldWindow::Day:
      return start + seconds((9 - minute % 10) * 60 + (59 - second) + 3);
    case OldWindow::Night:
      return start + seconds((4 - minute % 5) * 60 + (59 - second) + 1);
    case OldWindow::Pause:
      return std::nullopt;
  }
  return std::nullopt;
}

// Night fires on both the fives and the tens, which is every minute divisible by 5.
bool OldUpdateFires(int hour, int minute) {
  switch (OldWindowOfHour(hour)) {
    case OldWindow::Day:
      return minute % 10 == 0;
    case OldWindow::Night:
      return minute % 10 == 5 || minute % 10 == 0;
    case OldWindow::Pause:
      return false;
  }
  return false;
}

// What the automatic update's tick asks of the schedule.
bool UpdateFires(const Schedule& schedule, base::LocalTime time) {
  // The time must lie inside a window and be one of that same window's draw minutes.
  for (const DrawWindow& window : schedule.windows()) {
    if (window.Contains(time) && window.IsDrawMinute(time)) return true;
  }
  return false;
}

// This makes 86400 comparisons; ASSERT stops at the first second that differs.
TEST(DrawScheduleTest, EverySecondOfTheDayKeepsTheOldCountdownTarget) {
  for (int hour = 0; hour < 24; ++hour) {
    for (int minute = 0; minute < 60; ++minute) {
      for (int second = 0; second < 60; ++second) {
        ASSERT_EQ(Chongqing().NextDrawTime(At(hour, minute, second)),
                  OldNextDrawTime(hour, minute, second))
            << hour << ":" << minute << ":" << second;
      }
    }
  }
}

// Second 30 keeps each probe inside its minute. The firing minutes are counted: 72 in the twelve
// day hours and 48 in the four night hours, which must match DrawsPerDay.
TEST(DrawScheduleTest, EveryMinuteOfTheDayKeepsTheOldUpdateAndGiveUpMinutes) {
  int fired = 0;
  for (int hour = 0; hour < 24; ++hour) {
    for (int minute = 0; minute < 60; ++minute) {
      const base::LocalTime time = At(hour, minute, 30);
      ASSERT_EQ(UpdateFires(Chongqing(), time), OldUpdateFires(hour, minute))
          << hour << ":" << minute;
      ASSERT_EQ(Chongqing().IsGiveUpMinute(time), minute % 5 == 2) << hour << ":" << minute;
      fired += UpdateFires(Chongqing(), time) ? 1 : 0;
    }
  }
  EXPECT_EQ(fired, Chongqing().DrawsPerDay());
}

// Draws 1 to 23 are 00:05 to 01:55. Draws 24 to 96 are 10:00 to 22:00, both ends included. Draws
// 97 to 120 are 22:05 to the next midnight, which closes the issue day.
TEST(DrawScheduleTest, HundredTwentyDrawsOnTheChongqingSchedule) {
  auto at = [](year_month_day day, int hour, int minute) {
    return local_days(day) + hours(hour) + minutes(minute);
  };
  EXPECT_EQ(Chongqing().DrawsPerDay(), 120);
  EXPECT_EQ(Chongqing().DrawTime(kDay, 1), at(kDay, 0, 5));
  EXPECT_EQ(Chongqing().DrawTime(kDay, 23), at(kDay, 1, 55));
  EXPECT_EQ(Chongqing().DrawTime(kDay, 24), at(kDay, 10, 0));
  EXPECT_EQ(Chongqing().DrawTime(kDay, 96), at(kDay, 22, 0));
  EXPECT_EQ(Chongqing().DrawTime(kDay, 97), at(kDay, 22, 5));
  EXPECT_EQ(Chongqing().DrawTime(kDay, 120), at(2014y / January / 6d, 0, 0));
  // Draw times rise strictly across the whole day, pause included.
  for (int sequence = 2; sequence <= Chongqing().DrawsPerDay(); ++sequence) {
    EXPECT_LT(Chongqing().DrawTime(kDay, sequence - 1), Chongqing().DrawTime(kDay, sequence));
  }
}

// A game whose issue day runs past midnight, as data: one window from 10:10
// to 02:10, every 10 minutes, the day ending with the 02:00 draw.
TEST(DrawScheduleTest, AnIssueDayMayRunPastMidnight) {
  // dayEnd 10h ends the issue day at 10:00, so draws run from 10:10 through 26:00. That gives 950
  // / 10 + 1 = 96 draws, and draw 84 falls at 10:10 + 830 min, which is midnight.
  const Schedule late(
      {{.start = 10h + 10min, .end = 2h + 10min, .cadence = 10min, .countdownDelay = 0s}},
      /*dayEnd=*/10h, /*giveUpAfter=*/3min);
  EXPECT_EQ(late.DrawsPerDay(), 96);
  EXPECT_EQ(late.DrawTime(kDay, 1), local_days(kDay) + 10h + 10min);
  EXPECT_EQ(late.DrawTime(kDay, 84), local_days(kDay) + 24h);
  EXPECT_EQ(late.DrawTime(kDay, 96), local_days(kDay) + 26h);
  EXPECT_EQ(late.NextDrawTime(At(1, 55, 0)), At(2, 0, 0));
  // The target is the window's end, 02:10, even though the last draw was at 02:00.
  EXPECT_EQ(late.NextDrawTime(At(2, 5, 0)), At(2, 10, 0));  // past its window's last draw
  EXPECT_EQ(late.NextDrawTime(At(2, 10, 0)), std::nullopt);
  // This is 3 min after the 10:10 draw, matching giveUpAfter.
  EXPECT_TRUE(late.IsGiveUpMinute(At(10, 13, 0)));
  EXPECT_FALSE(late.IsGiveUpMinute(At(10, 12, 0)));
}

// Issues from first to last of one issue day.
struct Span {
  year_month_day date;
  int first, last;
};

// Spans are expanded in order; a span whose first is above its last adds nothing.
std::vector<Issue> IssuesOf(const std::vector<Span>& spans) {
  std::vector<Issue> issues;
  for (const Span& span : spans) {
    for (int sequence = span.first; sequence <= span.last; ++sequence) {
      issues.push_back({span.date, sequence});
    }
  }
  return issues;
}

// The first instant is excluded and the second included. From midnight, the draw at 00:00 is the
// previous day's 120th and is left out, while the 24:00 draw is taken as this day's 120th. From
// 22:00, draw 96 at 22:00 is skipped, so issues start at 97.
TEST(ExpectedIssuesTest, EveryIssueDrawnAfterTheFirstTimeUpToTheSecond) {
  constexpr year_month_day kNext = 2014y / January / 6d, kBefore = 2014y / January / 4d;
  const local_seconds day = local_days(kDay);
  struct Case {
    const char* name;
    local_seconds from, to;
    std::vector<Span> expected;
  };
  for (const Case& c : std::vector<Case>{
           {"a whole issue day, its 120th draw at the next midnight",
            day,
            day + 24h,
            {{kDay, 1, 120}}},
           {"across midnight",
            day + 23h + 50min,
            day + 24h + 10min,
            {{kDay, 119, 120}, {kNext, 1, 2}}},
           {"inside the night window", day + 22h, day + 22h + 20min, {{kDay, 97, 100}}},
           {"inside the day window, off the draw minutes",
            day + 12h + 1min,
            day + 12h + 39min,
            {{kDay, 37, 39}}},
           {"over the pause between the windows", day + 1h + 55min, day + 10h, {{kDay, 24, 24}}},
           {"within the pause", day + 2h, day + 9h + 59min, {}},
           {"one instant", day + 12h, day + 12h, {}},
           {"backwards", day + 13h, day + 12h, {}},
           {"several days",
            day - 10min,
            day + 48h,
            {{kBefore, 119, 120}, {kDay, 1, 120}, {kNext, 1, 120}}},
       }) {
    EXPECT_EQ(Chongqing().IssuesBetween(c.from, c.to), IssuesOf(c.expected)) << c.name;
  }
}

TEST(ExpectedIssuesTest, NextAndFirstIssueFollowTheDrawTimes) {
  // Draw 120 rolls over to the next day's draw 1, across a year end too.
  EXPECT_EQ(Chongqing().NextIssue({kDay, 23}), (Issue{kDay, 24}));
  EXPECT_EQ(Chongqing().NextIssue({kDay, 120}), (Issue{2014y / January / 6d, 1}));
  EXPECT_EQ(Chongqing().NextIssue({2014y / December / 31d, 120}), (Issue{2015y / January / 1d, 1}));
  const local_seconds day = local_days(kDay);
  // FirstIssueAfter is strictly after its instant. At midnight, the 00:00 draw is excluded and
  // 00:05 is returned; at 10:00 it skips draw 24 and gives 25.
  EXPECT_EQ(Chongqing().FirstIssueAfter(day), (Issue{kDay, 1}));
  EXPECT_EQ(Chongqing().FirstIssueAfter(day - 1s), (Issue{2014y / January / 4d, 120}));
  EXPECT_EQ(Chongqing().FirstIssueAfter(day + 5h), (Issue{kDay, 24}));
  EXPECT_EQ(Chongqing().FirstIssueAfter(day + 10h), (Issue{kDay, 25}));
}

// A day without draws: the day before runs on into the day after it.
TEST(ExpectedIssuesTest, AClosedDayHasNoIssues) {
  const Schedule& open = Chongqing();
  // Reuses the Chongqing windows and adds two closed days. The issue day before them keeps its
  // 120th draw at the midnight that opens them.
  const Schedule closed(open.windows(), /*dayEnd=*/0h, /*giveUpAfter=*/2min,
                        {2014y / January / 6d, 2014y / January / 7d});
  const local_seconds day = local_days(kDay);
  // The numbering skips both closed days and resumes with the next open day's draw 1.
  EXPECT_EQ(closed.NextIssue({kDay, 120}), (Issue{2014y / January / 8d, 1}));
  EXPECT_EQ(closed.FirstIssueAfter(day + 24h), (Issue{2014y / January / 8d, 1}));
  // Draw 119 at 23:55 is excluded as the start instant. The next open day's 00:05 and 00:10 draws
  // fall at day + 72h + 5 and 10 min.
  EXPECT_EQ(closed.IssuesBetween(day + 23h + 55min, day + 72h + 10min),
            IssuesOf({{kDay, 120, 120}, {2014y / January / 8d, 1, 2}}));
  EXPECT_EQ(closed.IssuesBetween(day + 24h, day + 72h), IssuesOf({}));
}

}  // namespace
}  // namespace lottery
