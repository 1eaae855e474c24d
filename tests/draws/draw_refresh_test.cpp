/*
 * Drives RefreshDraws and FetchHistory end to end against a local HTTP server. FakeSources serves
 * day pages by date span and two feeds, and counts requests to each. The Harness ties together the
 * window, the context and the shared states. Tests check rows, captions, combos, timer intervals
 * and the next draw time after a refresh. The limit tests block the page handler and let a window
 * timer move the clock, showing that the history wait gives up after three minutes or on close,
 * while the worker still ends later.
 */
#include "draws/draw_refresh.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "draws/auto_update.h"
#include "draws/history_worker.h"
#include "draws_harness.h"
#include "lanzhou_test.h"
#include "mirror_server.h"

namespace draws {
namespace {

using namespace draws_test;

// Each span names a single day: yesterday the 4th and today the 5th.
constexpr year_month_day kToday = 2014y / January / 5d;
constexpr const char* kYesterdaySpan = "2014-01-04_2014-01-04";
constexpr const char* kTodaySpan = "2014-01-05_2014-01-05";

// Codes are predictable from the sequence, for example 50 times 7 gives "00350".
std::string Code(int sequence) {
  char text[8];
  std::snprintf(text, sizeof text, "%05d", sequence * 7 % 100000);
  return text;
}

// A day page holds draws 1 through last, oldest first, in one table.
std::string DayPage(int last) {
  std::string page = "<html><table>";
  for (int sequence = 1; sequence <= last; ++sequence) page += DayRow(sequence, Code(sequence));
  return page + "</table></html>";
}

class RefreshDrawsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Install(server.server());
    server.Start();
    h.UseServer(server);
  }
  LocalServer server;
  FakeSources fake;
  Harness h;
};

// 240 draws are served, but only the newest 180 are kept: today's 120 plus yesterday's 120 down to
// 061. The feeds name row 0's own draw, so nothing is added and each feed is asked only once.
TEST_F(RefreshDrawsTest, TwoFullDaysGiveTheNewest180Rows) {
  fake.SetDayPage(kYesterdaySpan, DayPage(120));
  fake.SetDayPage(kTodaySpan, DayPage(120));
  fake.SetFeed(1, {FirstFeedBody("140105120", Code(120))});  // row 0's own draw
  fake.SetFeed(2, {SecondFeedBody("20140105120", "0,0,8,4,0")});
  h.window.SetClock(At(kToday, 23, 58, 0));

  RefreshDraws(h.ctx);

  ASSERT_EQ(h.Rows(), 180);
  EXPECT_EQ(h.Issue(0), "20140105-120");
  EXPECT_EQ(h.Code(0), Code(120));
  EXPECT_EQ(h.Issue(119), "20140105-001");
  EXPECT_EQ(h.Issue(120), "20140104-120");
  EXPECT_EQ(h.Issue(179), "20140104-061");
  EXPECT_EQ(fake.FeedRequests(1), 1);
  EXPECT_EQ(fake.FeedRequests(2), 1);
}

// 50 of today's rows, 120 of yesterday's and the feed's 051 give 171 rows. The tenth newest, index
// 9, is 051 minus 9, which is 042. From 14:34:10 the next draw time is 14:40:02.
TEST_F(RefreshDrawsTest, FillsShowsAndRestartsEverything) {
  fake.SetDayPage(kYesterdaySpan, DayPage(120));
  fake.SetDayPage(kTodaySpan, DayPage(50));
  // the first feed already has the next draw; the second then brings nothing
  fake.SetFeed(1, {FirstFeedBody("140105051", "9,0,8,1,7")});
  fake.SetFeed(2, {SecondFeedBody("20140105051", "9,0,8,1,7")});
  h.window.SetClock(At(kToday, 14, 34, 10));

  RefreshDraws(h.ctx);

  ASSERT_EQ(h.Rows(), 171);
  EXPECT_EQ(h.Issue(0), "20140105-051");
  EXPECT_EQ(h.Code(0), "90817");
  EXPECT_EQ(h.Issue(1), "20140105-050");
  EXPECT_EQ(h.Issue(170), "20140104-001");
  EXPECT_CONTROL_TEXT(h.window, "透明标签_显示期号", " 第:20140105-051 期");
  EXPECT_EQ(h.window.PictureOf("图片框1"), ui::Picture{9});
  EXPECT_EQ(h.window.PictureOf("图片框5"), ui::Picture{7});
  for (const char* combo :
       {"组合框_定位起始期1", "组合框_二星起始期1", "组合框_三星起始期1", "组合框_搜起始期"}) {
    EXPECT_EQ(h.window.ItemCount(combo), 171) << combo;
    EXPECT_EQ(h.window.ItemText(combo, 9), "20140105-042") << combo;
    EXPECT_EQ(h.window.CurrentIndex(combo), 9) << combo;
  }
  EXPECT_EQ(h.window.Interval("时钟_自动更新"), 1000);
  EXPECT_EQ(h.window.Interval("时钟_倒计时"), 1000);
  EXPECT_EQ(h.states.draws.nextDrawTime, At(kToday, 14, 40, 2));
  EXPECT_CONTROL_TEXT(h.window, "标签_提示", "当前彩种 [重庆]");
  EXPECT_EQ(h.window.Address("超文本浏览框1"),
            "http://127.0.0.1:" + std::to_string(server.port()) + "/announcement.html");
}

// With no day pages, the feeds alone insert nothing. The caption gets an empty issue and the
// pictures stay as they were. Yet the update timer is restarted and the tip reports the failure.
TEST_F(RefreshDrawsTest, WithoutHistoryTheFeedsInsertNothingAndTheTimersStillRun) {
  fake.SetFeed(1, {FirstFeedBody("140105051", "9,0,8,1,7")});
  fake.SetFeed(2, {SecondFeedBody("20140105051", "9,0,8,1,7")});
  h.window.SetClock(At(kToday, 14, 34, 10));
  std::vector<ui::Picture> before{h.window.PictureOf("图片框1"), h.window.PictureOf("图片框5")};

  RefreshDraws(h.ctx);

  EXPECT_EQ(h.Rows(), 0);
  EXPECT_CONTROL_TEXT(h.window, "透明标签_显示期号", " 第: 期");
  EXPECT_EQ(
      (std::vector<ui::Picture>{h.window.PictureOf("图片框1"), h.window.PictureOf("图片框5")}),
      before);
  EXPECT_EQ(h.window.Interval("时钟_自动更新"), 1000);
  EXPECT_CONTROL_TEXT(h.window, "标签_提示", "更新失败，保留原有数据");
}

// Starting a server and stopping it leaves a port on which nothing listens, so every request
// fails.
TEST_F(RefreshDrawsTest, ARefreshThatGetsNoDrawKeepsTheRowsAndSaysItFailed) {
  fake.SetDayPage(kTodaySpan, DayPage(50));
  h.window.SetClock(At(kToday, 14, 34, 10));
  RefreshDraws(h.ctx);
  ASSERT_EQ(h.Rows(), 50);
  ASSERT_CONTROL_TEXT(h.window, "标签_提示", "当前彩种 [重庆]");

  // The source stops answering; the user asks for the draws again.
  LocalServer closed;
  closed.Start();
  const std::string base = "http://127.0.0.1:" + std::to_string(closed.port());
  closed.Stop();
  h.UseSources(base);
  h.window.Click("超级按钮_更新号码");

  // The failed refresh leaves all 50 rows, the caption, the combos and both timers as they were
  // before it.
  ASSERT_EQ(h.Rows(), 50);
  EXPECT_EQ(h.Issue(0), "20140105-050");
  EXPECT_EQ(h.Code(0), Code(50));
  EXPECT_EQ(h.Issue(49), "20140105-001");
  EXPECT_CONTROL_TEXT(h.window, "透明标签_显示期号", " 第:20140105-050 期");
  EXPECT_EQ(h.window.ItemCount("组合框_定位起始期1"), 50);
  EXPECT_CONTROL_TEXT(h.window, "标签_提示", "更新失败，保留原有数据");
  EXPECT_EQ(h.window.Interval("时钟_自动更新"), 1000);
  EXPECT_EQ(h.window.Interval("时钟_倒计时"), 1000);

  // Once the source answers again, a refresh replaces the rows as before.
  fake.SetDayPage(kTodaySpan, DayPage(52));
  h.UseServer(server);
  RefreshDraws(h.ctx);
  EXPECT_EQ(h.Rows(), 52);
  EXPECT_CONTROL_TEXT(h.window, "标签_提示", "当前彩种 [重庆]");
}

// With no feeds set, each feed is asked three times, and the day page still fills the 50 rows.
TEST_F(RefreshDrawsTest, SilentFeedIsAskedThreeTimes) {
  fake.SetDayPage(kTodaySpan, DayPage(50));
  h.window.SetClock(At(kToday, 14, 34, 10));
  RefreshDraws(h.ctx);
  EXPECT_EQ(h.Rows(), 50);
  EXPECT_EQ(fake.FeedRequests(1), 3);
  EXPECT_EQ(fake.FeedRequests(2), 3);
}

// Both source radios are unchecked, so no history page is requested and the list stays empty.
TEST_F(RefreshDrawsTest, NeitherRadioCheckedDownloadsNoHistory) {
  fake.SetDayPage(kTodaySpan, DayPage(50));
  h.window.SetChecked("单选框_数据源1", false);
  h.window.SetChecked("单选框_数据源2", false);
  h.window.SetClock(At(kToday, 14, 34, 10));
  RefreshDraws(h.ctx);
  EXPECT_EQ(h.Rows(), 0);
}

// At 05:00, in the pause, the countdown shows zero and its timer stays at 0, while the update
// timer keeps running.
TEST_F(RefreshDrawsTest, InThePauseTheCountdownShowsZeroAndStaysStopped) {
  fake.SetDayPage(kTodaySpan, DayPage(23));
  h.window.SetClock(At(kToday, 5, 0, 0));
  RefreshDraws(h.ctx);
  EXPECT_EQ(h.Rows(), 23);
  EXPECT_CONTROL_TEXT(h.window, "标签_倒计时", "00:00");
  EXPECT_EQ(h.window.Interval("时钟_倒计时"), 0);
  EXPECT_EQ(h.window.Interval("时钟_自动更新"), 1000);
}

TEST_F(RefreshDrawsTest, ClickOnTheUpdateButtonRefreshesAndShowsTheAnnouncement) {
  fake.SetDayPage(kTodaySpan, DayPage(50));
  h.window.SetClock(At(kToday, 14, 34, 10));
  h.window.Click("超级按钮_更新号码");
  EXPECT_EQ(h.Rows(), 50);
  EXPECT_EQ(h.window.Address("超文本浏览框1"),
            "http://127.0.0.1:" + std::to_string(server.port()) + "/announcement.html");
}

// The items come newest first, each an issue followed by its code: today's 001, then yesterday's
// 002 and 001. Afterwards the shared done flag is false and the item list is empty again.
TEST_F(RefreshDrawsTest, FetchHistoryHandsTheItemsOverAndClearsTheFlag) {
  fake.SetDayPage(kYesterdaySpan, DayPage(2));
  fake.SetDayPage(kTodaySpan, DayPage(1));
  h.window.SetClock(At(kToday, 0, 7, 0));
  EXPECT_EQ(FetchHistory(h.ctx),
            (std::vector<std::string>{"20140105-001" + Code(1), "20140104-002" + Code(2),
                                      "20140104-001" + Code(1)}));
  EXPECT_FALSE(h.states.draws.history.done);
  EXPECT_TRUE(h.states.draws.history.items.empty());
}

// A worker still busy three minutes into the wait, by the window's clock, is
// left behind: the wait gives up with no items instead of holding the window
// until the worker ends, here an hour later.
TEST(FetchHistoryLimitTest, AWorkerStillBusyAfterThreeMinutesIsLeftBehind) {
  // The page handler spins until this flag is set, which holds the history worker inside its
  // request.
  std::atomic<bool> answer{false};
  LocalServer server;
  server.server().Get("/kaijiang/kaijiang",
                      [&answer](const httplib::Request&, httplib::Response& response) {
                        while (!answer) std::this_thread::sleep_for(milliseconds(10));
                        response.set_content(DayPage(3), "text/html");
                      });
  server.Start();
  Harness h;
  h.UseServer(server);
  const ui::LocalTime start = At(kToday, 14, 0, 0);
  h.window.SetClock(start);
  // A minute of the window's clock every tenth of a second.
  h.window.Bind("时钟_倒计时", ui::Event::Tick, [&](int) {
    h.window.SetClock(h.window.Now() + minutes(1));
    h.window.SetInterval("时钟_倒计时", 100);
    // Releases the handler once an hour of window time has passed, so the worker can finish even
    // if the wait never gives up.
    if (h.window.Now() >= start + hours(1)) answer = true;
  });
  h.window.SetInterval("时钟_倒计时", 100);

  const std::vector<std::string> items = FetchHistory(h.ctx);
  const ui::LocalTime gaveUp = h.window.Now();
  h.window.SetInterval("时钟_倒计时", 0);
  answer = true;

  EXPECT_EQ(items, std::vector<std::string>{});
  // The wait ended at or after the three-minute mark but well before the hour at which the page
  // would have come.
  EXPECT_GE(gaveUp, start + minutes(3));
  EXPECT_LT(gaveUp, start + hours(1));
  // The worker goes on alone and ends; only then may its state go.
  for (int i = 0; i < 1000 && !h.states.draws.history.done; ++i)
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_TRUE(h.states.draws.history.done);
}

// The user closes the window while the history is still on its way: the
// wait ends there, leaving the worker behind, rather than hold the closing
// program until the pages come.
TEST(FetchHistoryLimitTest, AClosedWindowLeavesTheWorkerBehind) {
  // The page handler again blocks until released, so the history cannot arrive before the window
  // closes.
  std::atomic<bool> answer{false};
  LocalServer server;
  server.server().Get("/kaijiang/kaijiang",
                      [&answer](const httplib::Request&, httplib::Response& response) {
                        while (!answer) std::this_thread::sleep_for(milliseconds(10));
                        response.set_content(DayPage(3), "text/html");
                      });
  server.Start();
  Harness h;
  h.UseServer(server);
  h.window.SetClock(At(kToday, 14, 0, 0));
  // The first countdown tick closes the window while the wait is still running.
  h.window.Bind("时钟_倒计时", ui::Event::Tick, [&](int) { h.window.Close(); });
  h.window.SetInterval("时钟_倒计时", 100);

  const std::vector<std::string> items = FetchHistory(h.ctx);
  // Read before the handler is released: false here shows that the wait returned while the worker
  // was still busy.
  const bool doneAtClose = h.states.draws.history.done;
  answer = true;

  EXPECT_TRUE(h.window.Closing());
  EXPECT_EQ(items, std::vector<std::string>{});
  EXPECT_FALSE(doneAtClose);
  for (int i = 0; i < 1000 && !h.states.draws.history.done; ++i)
    std::this_thread::sleep_for(milliseconds(10));
  EXPECT_TRUE(h.states.draws.history.done);
}

TEST(RefreshDrawsOfflineTest, NoNetworkLeavesAnEmptyListAndTheUpdateTimerRunning) {
  LocalServer closed;
  closed.Start();
  std::string base = "http://127.0.0.1:" + std::to_string(closed.port());
  closed.Stop();  // nothing listens there any more
  Harness h;
  h.UseSources(base);
  h.window.SetClock(At(kToday, 14, 34, 10));
  RefreshDraws(h.ctx);
  EXPECT_EQ(h.Rows(), 0);
  EXPECT_EQ(h.window.Interval("时钟_自动更新"), 1000);
  EXPECT_CONTROL_TEXT(h.window, "标签_提示", "更新失败，保留原有数据");
}

// The mirror serves what the parsers read: the list and the feeds agree.
TEST(RefreshDrawsMirrorTest, FillsFromTheLocalMirror) {
  // The simulated source starts at 00:31 on the 5th. The refresh then sees today's 001 to 006 plus
  // yesterday's 120, for 126 rows.
  std::atomic<drawd::LocalSeconds> now{drawd::LocalSeconds{local_days(kToday).time_since_epoch()} +
                                       hours(0) + minutes(31)};
  auto source = drawd::MirrorSource::Simulated([&now] { return now.load(); });
  drawd::MirrorServer mirror(source);
  const base::Result<int> port = mirror.Listen(0);
  ASSERT_TRUE(port.ok()) << port.error().message;
  mirror.Start();
  Harness h;
  h.UseSources("http://127.0.0.1:" + std::to_string(port.value()));
  h.window.SetClock(At(kToday, 0, 31, 0));

  RefreshDraws(h.ctx);

  ASSERT_EQ(h.Rows(), 126);
  EXPECT_EQ(h.Issue(0), "20140105-006");
  EXPECT_EQ(h.Code(0), drawd::SimulatedCode(kToday, 6));
  EXPECT_EQ(h.Issue(6), "20140104-120");
  // The first picture shows the first digit of the newest code, taken as the character minus '0'.
  EXPECT_EQ(h.window.PictureOf("图片框1"), ui::Picture{drawd::SimulatedCode(kToday, 6)[0] - '0'});

  // the next draw shows in the feeds first
  now = now.load() + minutes(4);
  // Both the source and the window move four minutes on to 00:35. A single update tick then adds
  // 007 on top, for 127 rows.
  h.window.SetClock(At(kToday, 0, 35, 0));
  h.window.Tick("时钟_自动更新");
  EXPECT_EQ(h.Rows(), 127);
  EXPECT_EQ(h.Issue(0), "20140105-007");
  EXPECT_EQ(h.Code(0), drawd::SimulatedCode(kToday, 7));
}

}  // namespace
}  // namespace draws
