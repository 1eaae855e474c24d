/*
 * Tests the helpers that bound a backfill. BackfillStart picks the first issue to look at.
 * BackfillDays turns missing issues into the days whose history pages must be fetched.
 * BackfillDraws turns page items into draws. Each case runs against the fixed kToday and compares
 * the whole result.
 */
#include "draws/backfill_range.h"

#include <gtest/gtest.h>

#include "lottery/lottery.h"

namespace draws {
namespace {

using namespace std::chrono;

// With today fixed at December 11, the seven-day window runs from December 5 to December 11.
constexpr year_month_day kToday = 2026y / December / 11d;

TEST(BackfillRangeTest, StartsSixDaysBeforeTodayOrAtTheOldestStoredDraw) {
  struct Case {
    lottery::Issue oldest;
    lottery::Issue start;
  };
  // An oldest draw on November 1 is clamped to December 5's issue 1, six days back. An oldest draw
  // inside the window, such as December 8's issue 40, is kept as the start.
  for (const Case& c : std::vector<Case>{
           {{2026y / November / 1d, 7}, {2026y / December / 5d, 1}},
           {{2026y / December / 5d, 1}, {2026y / December / 5d, 1}},
           {{2026y / December / 8d, 40}, {2026y / December / 8d, 40}},
       }) {
    EXPECT_EQ(BackfillStart(kToday, c.oldest), c.start) << lottery::IssueText(c.oldest);
  }
}

TEST(BackfillRangeTest, FetchesEachDayOfTheMissingIssuesOnceWithinTheLastSevenDays) {
  const std::vector<lottery::Issue> missing{
      {2026y / December / 4d, 119}, {2026y / December / 5d, 3},   {2026y / December / 5d, 4},
      {2026y / December / 9d, 120}, {2026y / December / 11d, 31}, {2026y / December / 11d, 48},
      {2026y / December / 12d, 1}};
  // December 4 lies before the window and December 12 after today, so both are dropped. December
  // 11 appears twice but is fetched once.
  EXPECT_EQ(BackfillDays(missing, kToday),
            (std::vector<year_month_day>{2026y / December / 5d, 2026y / December / 9d,
                                         2026y / December / 11d}));
  EXPECT_EQ(BackfillDays({}, kToday), std::vector<year_month_day>{});
}

TEST(BackfillRangeTest, KeepsThePageDrawsUpToTheNewestOldestFirst) {
  const std::vector<std::string> items{"20261211-05012345", "20261211-04923456",
                                       "20261211-04834567", "20261211-00145678"};
  // Each item is the issue text followed by five code digits, so "20261211-05012345" is issue 050
  // with code 12345. That issue is above the newest, 049, and is dropped. The rest come back
  // oldest first.
  EXPECT_EQ(BackfillDraws(items, {kToday, 49}, lottery::Chongqing()),
            (std::vector<lottery::Draw>{
                {"20261211-001", "45678"}, {"20261211-048", "34567"}, {"20261211-049", "23456"}}));
  EXPECT_EQ(BackfillDraws(items, {2026y / December / 10d, 120}, lottery::Chongqing()),
            std::vector<lottery::Draw>{});
}

}  // namespace
}  // namespace draws
