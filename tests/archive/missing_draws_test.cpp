/*
 * Checks how the archive reports draws it lacks. DrawStore::MissingIssues lists the scheduled
 * issues in an inclusive range that have no valid row. GroupMissingRuns joins issues that follow
 * one another on the schedule into counted runs, and FormatMissingReport prints those runs with a
 * total. RecentMissingRuns keeps only the runs inside a span of days. Each fixture test fills a
 * fresh archive through Archive, opened at kNow, before asking.
 */
#include "archive/missing_draws.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace archive {
namespace {

using namespace std::chrono;
using lottery::Issue;

// 09:00 on the 12th, after every stored draw.
const local_seconds kNow = local_days(2026y / December / 12d) + 9h;
constexpr year_month_day kNinth = 2026y / December / 9d, kTenth = 2026y / December / 10d,
                         kEleventh = 2026y / December / 11d;

// Every issue from the 9th to the 11th's 060 but the holes.
std::vector<lottery::Draw> DrawsWithout(const std::vector<std::string>& holes) {
  std::vector<lottery::Draw> draws;
  // 120 issues on the 9th and 10th and 60 on the 11th: 300 draws less the holes, each with code
  // "12345".
  for (auto [date, last] : {std::pair{kNinth, 120}, {kTenth, 120}, {kEleventh, 60}}) {
    for (int sequence = 1; sequence <= last; ++sequence) {
      const std::string issue = lottery::IssueText({date, sequence});
      if (std::find(holes.begin(), holes.end(), issue) == holes.end()) {
        draws.push_back({issue, "12345"});
      }
    }
  }
  return draws;
}

class MissingDrawsTest : public ::testing::Test {
 protected:
  DrawStore& Archive(const std::vector<lottery::Draw>& draws) {
    auto opened = DrawStore::Open(file, lottery::Chongqing(), kNow);
    // Throwing ends the test, since nothing after it can run without a store.
    if (!opened) throw std::runtime_error(opened.error().message);
    // opened_ owns the store, so the returned reference stays valid while the fixture lives.
    opened_.emplace(std::move(opened.value()));
    EXPECT_TRUE(opened_->store.Store(draws, "test", kNow).ok());
    return opened_->store;
  }

  TempDir dir;
  std::filesystem::path file = dir.path() / kArchiveFileName;

 private:
  std::optional<OpenedStore> opened_;
};

const std::vector<std::string> kHoles = {"20261210-031", "20261210-119", "20261210-120",
                                         "20261211-001", "20261211-040", "20261211-041"};

TEST_F(MissingDrawsTest, TheArchiveNamesTheIssuesItLacksInARange) {
  const DrawStore& store = Archive(DrawsWithout(kHoles));
  struct Case {
    Issue first, last;
    std::vector<Issue> missing;
  };
  // A range past 120 on the 10th continues at 001 on the 11th. A range whose first issue comes
  // after its last gives no issues rather than an error.
  for (const Case& c : std::vector<Case>{
           {{kNinth, 1},
            {kEleventh, 60},
            {{kTenth, 31},
             {kTenth, 119},
             {kTenth, 120},
             {kEleventh, 1},
             {kEleventh, 40},
             {kEleventh, 41}}},
           {{kTenth, 118}, {kEleventh, 2}, {{kTenth, 119}, {kTenth, 120}, {kEleventh, 1}}},
           {{kTenth, 31}, {kTenth, 31}, {{kTenth, 31}}},
           {{kTenth, 32}, {kTenth, 118}, {}},
           {{kEleventh, 2}, {kEleventh, 1}, {}},
           // Past the archive's newest draw nothing is archived yet.
           {{kEleventh, 59}, {kEleventh, 62}, {{kEleventh, 61}, {kEleventh, 62}}},
       }) {
    auto missing = store.MissingIssues(c.first, c.last);
    ASSERT_TRUE(missing.ok()) << missing.error().message;
    EXPECT_EQ(missing.value(), c.missing)
        << lottery::IssueText(c.first) << " " << lottery::IssueText(c.last);
  }
}

// A row another program wrote that the door refuses is no draw: its issue is
// missing as much as one never written.
TEST_F(MissingDrawsTest, ARowTheDoorRefusesLeavesItsIssueMissing) {
  const DrawStore& store = Archive(DrawsWithout({}));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Writes a four-digit code and an issue with a trailing letter. After this, 050 has only a
  // refused row, and the extra row names no scheduled issue.
  ASSERT_EQ(
      sqlite3_exec(db,
                   "UPDATE draws SET code = '1234' WHERE issue = '20261210-050';"
                   "INSERT INTO draws VALUES('chongqing', '20261210-050x', '12345', 'x', 'x')",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  auto missing = store.MissingIssues({kTenth, 1}, {kTenth, 120});
  ASSERT_TRUE(missing.ok()) << missing.error().message;
  EXPECT_EQ(missing.value(), (std::vector<Issue>{{kTenth, 50}}));
}

TEST(MissingRunsTest, SuccessorsOnTheScheduleMakeOneRun) {
  const std::vector<Issue> missing = {
      {kTenth, 31},   {kTenth, 119},  {kTenth, 120},    {kEleventh, 1},
      {kEleventh, 3}, {kEleventh, 4}, {kEleventh, 120}, {2026y / December / 12d, 1}};
  // 120 is the last issue of the 10th, so 10-119, 10-120 and 11-001 make one run of 3, and 11-120
  // joins 12-001. 11-001 and 11-003 stay apart because 002 lies between them.
  EXPECT_EQ(GroupMissingRuns(missing, lottery::Chongqing().schedule),
            (std::vector<MissingRun>{{{kTenth, 31}, {kTenth, 31}, 1},
                                     {{kTenth, 119}, {kEleventh, 1}, 3},
                                     {{kEleventh, 3}, {kEleventh, 4}, 2},
                                     {{kEleventh, 120}, {2026y / December / 12d, 1}, 2}}));
  EXPECT_EQ(GroupMissingRuns({}, lottery::Chongqing().schedule), std::vector<MissingRun>{});
}

TEST(MissingRunsTest, TheReportNamesEachRunThenTheCount) {
  // Each run is a "first last" line. The total 4 is the sum of the counts 1 and 3.
  EXPECT_EQ(
      FormatMissingReport({{{kTenth, 31}, {kTenth, 31}, 1}, {{kTenth, 119}, {kEleventh, 1}, 3}}),
      "20261210-031 20261210-031\n20261210-119 20261211-001\nmissing 4\n");
  EXPECT_EQ(FormatMissingReport({}), "missing 0\n");
}

// The newest draw is 20261211-060, drawn at 16:00 on the 11th.
TEST_F(MissingDrawsTest, RecentRunsLieBetweenTheSpansOldestAndNewestArchivedDraw) {
  const DrawStore& store = Archive(DrawsWithout(kHoles));
  const std::vector<MissingRun> all = {{{kTenth, 31}, {kTenth, 31}, 1},
                                       {{kTenth, 119}, {kEleventh, 1}, 3},
                                       {{kEleventh, 40}, {kEleventh, 41}, 2}};
  struct Case {
    int days;
    std::vector<MissingRun> runs;
  };
  // One day back from 16:00 on the 11th starts at 16:00 on the 10th, issue 061, which drops
  // 10-031. Two days reach the 9th and keep every run, as does the largest int.
  for (const Case& c : std::vector<Case>{
           {7, all},
           {2, all},
           {1, {all[1], all[2]}},
           {std::numeric_limits<int>::max(), all},
       }) {
    auto runs = RecentMissingRuns(store, days(c.days));
    ASSERT_TRUE(runs.ok()) << runs.error().message;
    EXPECT_EQ(runs.value(), c.runs) << c.days;
  }
}

// A span that starts in a hole starts at its first archived draw instead.
TEST_F(MissingDrawsTest, AHoleAtTheSpansStartIsBeforeItsOldestDraw) {
  // The day from 16:00 on the 10th: 20261210-061 on.
  std::vector<std::string> holes = {"20261210-061", "20261210-062", "20261211-030"};
  // With one day the span would open at 10-061, which is a hole, so it opens at 10-063 and the run
  // 061 to 062 falls outside; two days include it.
  const DrawStore& store = Archive(DrawsWithout(holes));
  auto runs = RecentMissingRuns(store, days(1));
  ASSERT_TRUE(runs.ok()) << runs.error().message;
  EXPECT_EQ(runs.value(), (std::vector<MissingRun>{{{kEleventh, 30}, {kEleventh, 30}, 1}}));
  auto longer = RecentMissingRuns(store, days(2));
  ASSERT_TRUE(longer.ok()) << longer.error().message;
  EXPECT_EQ(longer.value(), (std::vector<MissingRun>{{{kTenth, 61}, {kTenth, 62}, 2},
                                                     {{kEleventh, 30}, {kEleventh, 30}, 1}}));
}

TEST_F(MissingDrawsTest, AnEmptyArchiveMissesNothing) {
  // No draws means no span, so even seven days give no run.
  auto runs = RecentMissingRuns(Archive({}), days(7));
  ASSERT_TRUE(runs.ok()) << runs.error().message;
  EXPECT_TRUE(runs.value().empty());
}

}  // namespace
}  // namespace archive
