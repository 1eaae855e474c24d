// The two feeds name the same draw with different codes: the first code
// stays everywhere, the second is kept as a conflict and 标签_号码库 names it.
#include "draws/feed_conflict.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "archive/archive_handlers.h"
#include "archive/archive_state.h"
#include "draws/auto_update.h"
#include "draws/draw_refresh.h"
#include "draws_harness.h"
#include "lanzhou_test.h"

namespace draws {
namespace {

using namespace draws_test;

// The day the test clock sits on; its day page is served with 50 draws.
constexpr year_month_day kToday = 2014y / January / 5d;

// A day page with rows 001 to last, all with the same code, so the list and the archive start with
// draws up to that sequence.
std::string DayPage(int last) {
  std::string page = "<html><table>";
  for (int sequence = 1; sequence <= last; ++sequence) page += DayRow(sequence, "13579");
  return page + "</table></html>";
}

class FeedConflictTest : public ::testing::Test {
 protected:
  // The order matters: routes go in before the server starts, the server starts before its port is
  // written to sources.ini, and the archive handlers are bound next to the harness's draw
  // handlers.
  void SetUp() override {
    fake.Install(server.server());
    server.Start();
    h.UseServer(server);
    archive::BindArchiveHandlers(h.ctx);
    // The page holds draws 001 to 050 of the day, so a feed draw 051 is the next one.
    fake.SetDayPage("2014-01-05_2014-01-05", DayPage(50));
    h.window.SetClock(At(kToday, 14, 34, 10));
  }
  // A failed read is reported and treated as no conflicts, so the size checks still run.
  std::vector<archive::Conflict> Conflicts() {
    auto conflicts = h.states.archive.store->Conflicts();
    EXPECT_TRUE(conflicts.ok());
    return conflicts.ok() ? conflicts.value() : std::vector<archive::Conflict>{};
  }
  std::string Archived(const std::string& issue) {
    // Reads every stored draw and returns the code of the one with that issue, or an empty string
    // when none has it.
    auto all = h.states.archive.store->Newest(SIZE_MAX);
    for (const lottery::Draw& draw : all.value()) {
      if (draw.issue == issue) return draw.code;
    }
    return "";
  }

  LocalServer server;
  FakeSources fake;
  Harness h;
};

TEST_F(FeedConflictTest, TheFirstFeedsCodeStaysAndTheSecondsIsKeptAsAConflict) {
  fake.SetFeed(1, {FirstFeedBody("140105051", "9,0,8,1,7")});
  fake.SetFeed(2, {SecondFeedBody("20140105051", "9,0,8,1,6")});
  // One refresh loads the day page's 50 draws and then both feeds: feed 1's 051 becomes row 0 and
  // is archived with source refresh, and feed 2's other code for the same issue becomes the one
  // conflict.
  RefreshDraws(h.ctx);

  EXPECT_EQ(h.Issue(0), "20140105-051");
  EXPECT_EQ(h.Code(0), "90817");
  EXPECT_EQ(Archived("20140105-051"), "90817");
  const std::vector<archive::Conflict> conflicts = Conflicts();
  ASSERT_EQ(conflicts.size(), 1u);
  EXPECT_EQ(conflicts[0].issue, "20140105-051");
  EXPECT_EQ(conflicts[0].storedCode, "90817");
  EXPECT_EQ(conflicts[0].storedSource, "refresh");
  EXPECT_EQ(conflicts[0].offeredCode, "90816");
  EXPECT_EQ(conflicts[0].offeredSource, "feed2");
  EXPECT_CONTROL_TEXT(h.window, "标签_号码库", "号码库：51 期；号码不一：20140105-051");
  EXPECT_CONTROL_TEXT(h.window, "标签_提示", "当前彩种 [重庆]");

  // The next update asks the first feed again, which still says 90817; the
  // second stays at odds: nothing is overwritten, nothing recorded twice.
  h.window.SetClock(At(kToday, 14, 40, 0));
  // Feed 1 now names 052, so the update inserts a new top row and 051 moves down to row 1, while
  // feed 2 still serves 90816 for 051.
  fake.SetFeed(1, {FirstFeedBody("140105052", "1,1,2,2,3")});
  // Ticking the timer runs the automatic update at the 14:40 clock.
  h.window.Tick("时钟_自动更新");
  EXPECT_EQ(h.Issue(1), "20140105-051");
  EXPECT_EQ(h.Code(1), "90817");
  EXPECT_EQ(Archived("20140105-051"), "90817");
  EXPECT_EQ(Conflicts().size(), 1u);
  EXPECT_CONTROL_TEXT(h.window, "标签_号码库", "号码库：52 期；号码不一：20140105-051");
}

TEST_F(FeedConflictTest, FeedsThatAgreeRecordNothing) {
  fake.SetFeed(1, {FirstFeedBody("140105051", "9,0,8,1,7")});
  fake.SetFeed(2, {SecondFeedBody("20140105051", "9,0,8,1,7")});
  RefreshDraws(h.ctx);
  EXPECT_EQ(Conflicts().size(), 0u);
  // With no conflict the label shows the archive's range of issues instead.
  EXPECT_CONTROL_TEXT(h.window, "标签_号码库", "号码库：51 期，20140105-001 至 20140105-051");
}

}  // namespace
}  // namespace draws
