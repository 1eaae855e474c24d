// The draws an update missed (the computer asleep, the source down) are
// fetched from the history pages when the next draw comes, so the list never
// jumps over them.
#include "draws/backfill.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_handlers.h"
#include "archive/archive_state.h"
#include "draws/auto_update.h"
#include "draws/draw_refresh.h"
#include "draws_harness.h"
#include "lanzhou_test.h"

namespace draws {
namespace {

using namespace draws_test;

constexpr year_month_day kToday = 2014y / January / 5d;
constexpr const char* kYesterdaySpan = "2014-01-04_2014-01-04";
constexpr const char* kTodaySpan = "2014-01-05_2014-01-05";

std::string Code(int day, int sequence) {
  char text[8];
  std::snprintf(text, sizeof text, "%05d", (day * 1000 + sequence) * 7919 % 100000);
  return text;
}

std::string Issue(int day, int sequence) {
  char text[16];
  std::snprintf(text, sizeof text, "201401%02d-%03d", day, sequence);
  return text;
}

std::string DayPage(int day, int last) {
  std::string page = "<html><table>";
  for (int sequence = 1; sequence <= last; ++sequence)
    page += DayRow(sequence, Code(day, sequence));
  return page + "</table></html>";
}

std::string Feed(int sequence) {
  char key[16];
  std::snprintf(key, sizeof key, "140105%03d", sequence);
  std::string code = Code(5, sequence);
  return FirstFeedBody(
      key, std::string{code[0], ',', code[1], ',', code[2], ',', code[3], ',', code[4]});
}

// Every issue from the 4th's 001 to the 5th's `last`, newest first.
std::vector<std::string> IssuesUpTo(int last) {
  std::vector<std::string> issues;
  for (int sequence = last; sequence >= 1; --sequence) issues.push_back(Issue(5, sequence));
  for (int sequence = 120; sequence >= 1; --sequence) issues.push_back(Issue(4, sequence));
  return issues;
}

class BackfillTest : public ::testing::Test {
 protected:
  // 10:05 on the 5th: yesterday's 120 draws and today's up to 10:00 (024).
  void SetUp() override {
    fake.Install(server.server());
    server.Start();
    h.UseServer(server);
    archive::BindArchiveHandlers(h.ctx);
    // What the plans and every later stage see under the new draw.
    h.ctx.events.Subscribe(core::Event::DrawInserted, core::Stage::Push,
                           [this] { belowNewest.push_back(h.Issue(1)); });
    fake.SetDayPage(kYesterdaySpan, DayPage(4, 120));
    fake.SetDayPage(kTodaySpan, DayPage(5, 24));
    fake.SetFeed(1, {Feed(24)});
    h.window.SetClock(At(kToday, 10, 5, 0));
    RefreshDraws(h.ctx);
    ASSERT_EQ(h.Rows(), 144);
  }

  // The source's day grows to `last` while the feed names only that draw.
  void SourceReaches(int last) {
    fake.SetDayPage(kTodaySpan, DayPage(5, last));
    fake.SetFeed(1, {Feed(last)});
  }
  void TickAt(ui::LocalTime time) {
    h.window.SetClock(time);
    h.window.Tick("时钟_自动更新");
  }
  // A tick between draw minutes first, which opens the next one to an update.
  void UpdateAt(ui::LocalTime time) {
    TickAt(time - minutes(5));
    TickAt(time);
  }
  std::vector<lottery::Draw> Archived() {
    auto newest = h.states.archive.store->Newest(SIZE_MAX);
    EXPECT_TRUE(newest.ok());
    return newest.ok() ? newest.value() : std::vector<lottery::Draw>{};
  }
  // With a summary other than the plain one when notes are due.
  void ExpectEverythingUpTo(int last, const std::string& summary = "") {
    EXPECT_EQ(lanzhou_test::ColumnTexts(h.window, kDrawList, 0), IssuesUpTo(last));
    for (int row = 0; row < last; ++row) EXPECT_EQ(h.Code(row), Code(5, last - row)) << row;
    const std::vector<lottery::Draw> archived = Archived();
    ASSERT_EQ(archived.size(), 120u + static_cast<std::size_t>(last));
    EXPECT_EQ(archived.back().issue, Issue(5, last));
    for (int sequence = 1; sequence <= last; ++sequence) {
      EXPECT_EQ(archived[119 + sequence], (lottery::Draw{Issue(5, sequence), Code(5, sequence)}));
    }
    EXPECT_CONTROL_TEXT(h.window, "标签_号码库",
                        !summary.empty() ? summary
                                         : "号码库：" + std::to_string(120 + last) +
                                               " 期，20140104-001 至 " + Issue(5, last));
  }

  LocalServer server;
  FakeSources fake;
  Harness h;
  std::vector<std::string> belowNewest;
};

TEST_F(BackfillTest, ThreeHoursAwayTheNextUpdateBringsAllNineteenDrawsInOrder) {
  // 10:10 to 13:10: 025 to 043, the feed naming 043 alone.
  SourceReaches(43);
  TickAt(At(kToday, 13, 5, 0));
  EXPECT_EQ(h.drawsInserted, 0);
  TickAt(At(kToday, 13, 10, 0));

  EXPECT_EQ(h.drawsInserted, 1);
  ExpectEverythingUpTo(43);
  EXPECT_EQ(belowNewest, std::vector<std::string>{Issue(5, 42)});
  EXPECT_CONTROL_TEXT(h.window, "透明标签_显示期号", " 第:20140105-043 期");
  EXPECT_CONTROL_TEXT(h.window, "标签_提示", "当前彩种 [重庆]");
  EXPECT_EQ(h.window.Interval("时钟_自动更新"), 1000);
}

TEST_F(BackfillTest, AHistoryPageFailingTwiceNamesTheGapUntilTheThirdAttemptFillsIt) {
  fake.FailDayPage(kTodaySpan, 2);
  SourceReaches(43);
  TickAt(At(kToday, 13, 10, 0));

  // The newest draw is taken in regardless; the list shows what it has.
  ASSERT_EQ(h.Rows(), 145);
  EXPECT_EQ(h.Issue(0), Issue(5, 43));
  EXPECT_EQ(h.Issue(1), Issue(5, 24));
  EXPECT_CONTROL_TEXT(h.window, "标签_号码库",
                      "号码库：145 期；"
                      "缺 18 期：20140105-025 至 20140105-042");
  EXPECT_CONTROL_TEXT(h.window, "标签_提示", "当前彩种 [重庆]");
  EXPECT_EQ(fake.DayPageRequests(kTodaySpan), 2);  // the refresh's and the backfill's

  // Within the minute nothing is asked again.
  h.window.SetClock(At(kToday, 13, 10, 40));
  BackfillMissingDraws(h.ctx, "update");
  EXPECT_EQ(fake.DayPageRequests(kTodaySpan), 2);

  SourceReaches(44);
  UpdateAt(At(kToday, 13, 20, 0));
  EXPECT_EQ(h.Issue(0), Issue(5, 44));
  EXPECT_EQ(h.Issue(1), Issue(5, 43));
  EXPECT_CONTROL_TEXT(h.window, "标签_号码库",
                      "号码库：146 期；"
                      "缺 18 期：20140105-025 至 20140105-042");
  EXPECT_EQ(fake.DayPageRequests(kTodaySpan), 3);

  SourceReaches(45);
  UpdateAt(At(kToday, 13, 30, 0));
  EXPECT_EQ(fake.DayPageRequests(kTodaySpan), 4);
  ExpectEverythingUpTo(45);
  EXPECT_EQ(belowNewest, (std::vector<std::string>{Issue(5, 24), Issue(5, 43), Issue(5, 44)}));
}

// A page naming draws still to come, or a code other than the stored one,
// adds no row above the newest draw and changes no stored code.
TEST_F(BackfillTest, APageAheadOfTheClockOrAtOddsWithTheArchiveChangesNoStoredDraw) {
  std::string page = DayPage(5, 60);
  // 024, stored by the refresh, comes with another code.
  const std::string stored = DayRow(24, Code(5, 24));
  page.replace(page.find(stored), stored.size(), DayRow(24, "99999"));
  fake.SetDayPage(kTodaySpan, page);
  fake.SetFeed(1, {Feed(43)});
  TickAt(At(kToday, 13, 10, 0));

  ExpectEverythingUpTo(43, "号码库：163 期；号码不一：20140105-024");
  auto conflicts = h.states.archive.store->Conflicts();
  ASSERT_TRUE(conflicts.ok());
  ASSERT_EQ(conflicts.value().size(), 1u);
  EXPECT_EQ(conflicts.value()[0].issue, Issue(5, 24));
  EXPECT_EQ(conflicts.value()[0].offeredCode, "99999");
}

// The history page never answers: the wait ends three minutes into it, by the
// window's clock, and the update keeps the new draw and names the gap.
TEST(BackfillLimitTest, APageThatNeverAnswersStillLetsTheNewestDrawIn) {
  std::atomic<bool> answer{false};
  LocalServer server;
  server.server().Get("/kaijiang/kaijiang",
                      [&answer](const httplib::Request&, httplib::Response& response) {
                        while (!answer) std::this_thread::sleep_for(milliseconds(10));
                        response.set_content(DayPage(5, 43), "text/html");
                      });
  server.server().Get("/static/public/ssc/xml/newlyopen.xml",
                      [](const httplib::Request&, httplib::Response& response) {
                        response.set_content(Feed(43), "text/xml");
                      });
  server.Start();
  Harness h;
  h.UseServer(server);
  archive::BindArchiveHandlers(h.ctx);
  h.AddRow(Issue(5, 24), Code(5, 24));
  h.AddRow(Issue(5, 23), Code(5, 23));
  const ui::LocalTime start = At(kToday, 13, 10, 0);
  h.window.SetClock(start);
  // A minute of the window's clock every tenth of a second.
  h.window.Bind("时钟_倒计时", ui::Event::Tick, [&](int) {
    h.window.SetClock(h.window.Now() + minutes(1));
    h.window.SetInterval("时钟_倒计时", 100);
  });
  h.window.SetInterval("时钟_倒计时", 100);

  AutoUpdateDraws(h.ctx);
  const ui::LocalTime ended = h.window.Now();
  h.window.SetInterval("时钟_倒计时", 0);
  answer = true;

  EXPECT_GE(ended, start + minutes(3));
  EXPECT_LT(ended, start + hours(1));
  EXPECT_EQ(lanzhou_test::ColumnTexts(h.window, kDrawList, 0),
            (std::vector<std::string>{Issue(5, 43), Issue(5, 24), Issue(5, 23)}));
  EXPECT_EQ(h.drawsInserted, 1);
  EXPECT_CONTROL_TEXT(h.window, "标签_号码库",
                      "号码库：3 期；缺 18 期：20140105-025 至 20140105-042");
  EXPECT_CONTROL_TEXT(h.window, "标签_提示", "当前彩种 [重庆]");
  // The worker goes on alone and ends; only then may its state go.
  for (int i = 0; i < 1000 && !h.states.draws.history.done; ++i)
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_TRUE(h.states.draws.history.done);
}

}  // namespace
}  // namespace draws
