// Servers that misbehave, met by the draw code the way the program meets
// them: the feed fetch on the window thread with a timer running, the
// automatic update's polling loop and the history worker. Whatever the server
// does, the call comes back within its limit, the window keeps ticking, the
// draw list gets nothing it should not, and memory stays bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/codepage.h"
#include "draws/auto_update.h"
#include "draws/draw_list.h"
#include "draws/draw_refresh.h"
#include "draws/draws_harness.h"
#include "draws/feed_fetch.h"
#include "draws/history_worker.h"
#include "lottery/draw_sources.h"
#include "lottery/lottery.h"
#include "net/raw_server.h"
#include "net/web_access.h"

namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using draws_test::At;
using draws_test::Harness;

constexpr year_month_day kToday = 2014y / January / 5d;
// What the fetch of the web code keeps at most of one body.
constexpr std::size_t kBodyLimit = 32u << 20;

// A draw newer than the list's top: inserting it would be right only if it
// came from a well-formed answer.
const std::string kNewerFirstFeed =
    "<xml><row expect=\"140105051\" starttime=\"\" opencode=\"9,0,8,1,7\" order=\"1\"/></xml>";
const std::string kNewerSecondFeed =
    "<xml><row expect=\"20140105051\" opencode=\"9,0,8,1,7\" opentime=\"\"/></xml>";
const std::string kNewerDayRow = "<tr><td class='gray'>051</td><td class='red big'>90817</td></tr>";

bool SendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::string Ok(const std::string& body, const std::string& contentType = "text/xml") {
  return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
         body;
}

// The body the fault server would give for a request: the first feed, the
// second feed or a day page.
std::string WantedBody(const std::string& request) {
  if (request.find("newlyopen.xml") != std::string::npos) return kNewerFirstFeed;
  if (request.find("newlyopenlist.xml") != std::string::npos) return kNewerSecondFeed;
  return "<html><table>" + kNewerDayRow + "</table></html>";
}

long PeakRssKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

// Starts the peak count afresh so each case is measured on its own.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// How a fault ends a request. Faults that run out the limit are met with one
// fetch per feed only: the automatic update's two minutes of polling, or the
// history worker's 60 s limit, would take minutes here; so would 48 passes of
// a 100 MB body.
enum class Pace { FailsAtOnce, Bulky, TimesOut };

struct Fault {
  const char* name;
  RawServer::Handler handler;
  Pace pace = Pace::FailsAtOnce;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

// Each handler answers one connection. A handler that keeps sending stops
// once the client has gone and the send fails.
const std::vector<Fault>& Faults() {
  static const std::vector<Fault> faults = {
      {"reset mid-body",
       [](int c, const std::string& request) {
         std::string whole = Ok(WantedBody(request));
         // Cut inside the draw's code, then reset.
         std::size_t code = whole.find("9,0,8");
         if (code == std::string::npos) code = whole.find("90817");
         SendAll(c, whole.substr(0, code + 3));
         RawServer::Reset(c);
       }},
      {"trickles one byte a second",
       [](int c, const std::string& request) {
         for (char byte : Ok(WantedBody(request))) {
           if (!SendAll(c, std::string(1, byte))) return;
           std::this_thread::sleep_for(1s);
         }
       },
       Pace::TimesOut},
      {"garbage instead of HTTP",
       [](int c, const std::string& request) {
         std::string garbage = "\x16\x03\x01\xff\xfe garbage ";
         for (int i = 0; i < 64; ++i) garbage += static_cast<char>((i * 97 + 13) & 0xFF);
         SendAll(c, garbage + WantedBody(request) + "\r\n\r\n");
       }},
      {"100 MB body",
       [](int c, const std::string& request) {
         const std::size_t size = 100u << 20;
         if (!SendAll(c, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) +
                             "\r\nConnection: close\r\n\r\n")) {
           return;
         }
         // The draw sits at the very end, past what the reader keeps.
         const std::string tail = WantedBody(request);
         const std::string chunk(1 << 20, 'x');
         for (std::size_t left = size - tail.size(); left > 0;) {
           const std::size_t n = std::min(left, chunk.size());
           if (!SendAll(c, chunk.substr(0, n))) return;
           left -= n;
         }
         SendAll(c, tail);
       },
       Pace::Bulky},
      // The HTTP library gives up on a header block past its size limit.
      {"headers that never end, at full speed",
       [](int c, const std::string&) {
         if (!SendAll(c, "HTTP/1.1 200 OK\r\n")) return;
         std::string lines;
         for (int i = 0; i < 256; ++i) lines += "X-Filler: " + std::string(40, 'f') + "\r\n";
         while (SendAll(c, lines)) {
         }
       }},
      // Too slow to reach that limit before the time-out.
      {"headers that never end, ten lines a second",
       [](int c, const std::string&) {
         if (!SendAll(c, "HTTP/1.1 200 OK\r\n")) return;
         while (SendAll(c, "X-Filler: " + std::string(40, 'f') + "\r\n")) {
           std::this_thread::sleep_for(100ms);
         }
       },
       Pace::TimesOut},
      {"timed-out text as the answer",
       [](int c, const std::string&) { SendAll(c, Ok(net::TimedOutText(), "text/html")); }},
      {"UTF-16 page instead of GBK",
       [](int c, const std::string& request) {
         std::string wide = "\xff\xfe";
         for (char ch : WantedBody(request)) {
           wide += ch;
           wide += '\0';
         }
         SendAll(c, Ok(wide, "text/html; charset=utf-16"));
       }},
      {"redirect loop",
       [](int c, const std::string& request) {
         std::size_t start = request.find(' ') + 1;
         std::string path = request.substr(start, request.find(' ', start) - start);
         // A body that would insert a draw if it were taken for the page.
         std::string body = WantedBody(request);
         SendAll(c, "HTTP/1.1 302 Found\r\nLocation: " + path + "\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
       }},
  };
  return faults;
}

class NetFaultsTest : public ::testing::TestWithParam<Fault> {
 protected:
  void SetUp() override {
    server.emplace(GetParam().handler);
    h.UseSources(server->Url(""));
    h.AddRow("20140105-050", "12345");
    h.AddRow("20140105-049", "54321");
    // A timer of our own stands for everything else the window does.
    h.window.Bind("时钟_倒计时", ui::Event::Tick, [this](int) { ++ticks; });
    ResetPeakRss();
    peakBefore = PeakRssKb();
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < h.Rows(); ++i) rows.push_back(h.Issue(i) + " " + h.Code(i));
    return rows;
  }

  void ExpectPeakRssBounded() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // A capped body is held a few times over on the way; a 100 MB one held
    // whole would pass this.
    EXPECT_LT(PeakRssKb() - peakBefore, 192 * 1024) << "kB";
#endif
  }

  std::optional<RawServer> server;
  Harness h;
  int ticks = 0;
  long peakBefore = 0;
};

// One fetch of each feed on the window thread, as the refresh and the
// automatic update make it.
TEST_P(NetFaultsTest, FeedFetchReturnsInTimeWhileTheWindowTicks) {
  const std::vector<std::string> before = Rows();
  const lottery::DrawSources sources = lottery::LoadDrawSources(h.dir.path());
  h.window.SetInterval("时钟_倒计时", 100);
  for (draws::Feed feed : {draws::Feed::First, draws::Feed::Second}) {
    SCOPED_TRACE(feed == draws::Feed::First ? "first feed" : "second feed");
    ticks = 0;
    // Measured on the window's clock, which its timer runs by.
    const auto start = h.window.Now();
    const std::string body =
        draws::FetchFeed(h.window, draws::FeedUrl(sources, lottery::Chongqing().sources, feed), 3);
    const auto elapsed = h.window.Now() - start;
    EXPECT_LT(elapsed, 6s);
    EXPECT_LE(body.size(), kBodyLimit);
    if (GetParam().pace == Pace::TimesOut) {
      EXPECT_EQ(body, net::TimedOutText());
      EXPECT_GE(elapsed, 3s);
    }
    // The timer fires every 100 ms of the wait; half of that is plenty of slack.
    EXPECT_GE(ticks, elapsed.count() / 200) << elapsed.count() << " ms";
    EXPECT_FALSE(draws::ApplyFeedDraw(h.window, lottery::Chongqing(), feed, body));
  }
  EXPECT_EQ(Rows(), before);
  ExpectPeakRssBounded();
}

// The automatic update polls both feeds every five seconds until it gives
// the draw up two minutes after the draw minute; nothing may slip in.
using NetFaultsQuickTest = NetFaultsTest;
TEST_P(NetFaultsQuickTest, AutomaticUpdateGivesUpAndInsertsNothing) {
  const std::vector<std::string> before = Rows();
  h.window.SetClock(At(kToday, 14, 30, 0));
  draws::AutoUpdateDraws(h.ctx);
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(h.drawsInserted, 0);
  EXPECT_EQ(h.window.Text("标签_提示"), "当前彩种 [重庆]");
  EXPECT_EQ(h.window.Interval("时钟_自动更新"), 1000);
  EXPECT_GE(h.window.Now(), At(kToday, 14, 32, 0));
  EXPECT_LT(h.window.Now(), At(kToday, 14, 33, 0));
}

// The history worker waits on a thread of its own, without a window; a day
// page that is not one yields no item.
using NetFaultsWorkerTest = NetFaultsTest;
TEST_P(NetFaultsWorkerTest, HistoryWorkerHandsOverNothing) {
  draws::HistoryHandOver handOver;
  handOver.items = {"left over"};
  draws::HistoryWorker(handOver, lottery::LoadDrawSources(h.dir.path()).history,
                       lottery::Chongqing(), At(kToday, 14, 0, 0));
  EXPECT_TRUE(handOver.done);
  EXPECT_EQ(handOver.items, std::vector<std::string>{});
  ExpectPeakRssBounded();
}

std::vector<Fault> FaultsOf(std::initializer_list<Pace> paces) {
  std::vector<Fault> chosen;
  for (const Fault& fault : Faults()) {
    if (std::find(paces.begin(), paces.end(), fault.pace) != paces.end()) chosen.push_back(fault);
  }
  return chosen;
}

std::string CaseName(const ::testing::TestParamInfo<Fault>& param) {
  std::string name;
  for (char c : std::string(param.param.name)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, NetFaultsTest, ::testing::ValuesIn(Faults()), CaseName);
INSTANTIATE_TEST_SUITE_P(Faults, NetFaultsQuickTest,
                         ::testing::ValuesIn(FaultsOf({Pace::FailsAtOnce})), CaseName);
INSTANTIATE_TEST_SUITE_P(Faults, NetFaultsWorkerTest,
                         ::testing::ValuesIn(FaultsOf({Pace::FailsAtOnce, Pace::Bulky})), CaseName);

// Nobody listens: every fetch fails at once, the update gives up in time.
TEST(NetFaultsRefusedTest, ClosedPortFailsAtOnceAndInsertsNothing) {
  int port;
  {
    RawServer closed([](int, const std::string&) {});
    port = closed.port();
  }
  Harness h;
  h.UseSources("http://127.0.0.1:" + std::to_string(port));
  h.AddRow("20140105-050", "12345");
  int ticks = 0;
  h.window.Bind("时钟_倒计时", ui::Event::Tick, [&](int) { ++ticks; });
  const lottery::DrawSources sources = lottery::LoadDrawSources(h.dir.path());
  EXPECT_EQ(
      draws::FetchFeed(
          h.window, draws::FeedUrl(sources, lottery::Chongqing().sources, draws::Feed::First), 3),
      "");

  h.window.SetClock(At(kToday, 14, 30, 0));
  draws::AutoUpdateDraws(h.ctx);
  EXPECT_EQ(h.Rows(), 1);
  EXPECT_EQ(h.drawsInserted, 0);
  EXPECT_GE(h.window.Now(), At(kToday, 14, 32, 0));

  draws::HistoryHandOver handOver;
  draws::HistoryWorker(handOver, sources.history, lottery::Chongqing(), At(kToday, 14, 0, 0));
  EXPECT_TRUE(handOver.done);
  EXPECT_TRUE(handOver.items.empty());
}

// How an answer ends early: the server closes in order after part of what it
// announced, or resets the connection.
struct Cut {
  const char* name;
  bool reset;
};

void PrintTo(const Cut& cut, std::ostream* out) { *out << cut.name; }

// Sends the first `sent` bytes of the answer, then ends the connection the
// way the cut says.
void SendCut(int c, const std::string& answer, std::size_t sent, const Cut& cut) {
  SendAll(c, answer.substr(0, sent));
  if (cut.reset) RawServer::Reset(c);
}

class NetFaultsCutTest : public ::testing::TestWithParam<Cut> {};

// Today's page stops after two of its three rows: none of its rows is taken,
// whole as they look; yesterday's page still counts.
TEST_P(NetFaultsCutTest, DayPageCutShortGivesNoneOfItsRows) {
  const std::string yesterday =
      "<table>" + draws_test::DayRow(119, "11111") + draws_test::DayRow(120, "22222") + "</table>";
  const std::string today = "<table>" + draws_test::DayRow(1, "33333") +
                            draws_test::DayRow(2, "44444") + draws_test::DayRow(3, "55555") +
                            "</table>";
  RawServer server([&](int c, const std::string& request) {
    if (request.find("span=2014-01-04") != std::string::npos) {
      SendAll(c, Ok(yesterday, "text/html"));
      return;
    }
    const std::string answer = Ok(today, "text/html");
    SendCut(c, answer, answer.find(draws_test::DayRow(3, "55555")), GetParam());
  });
  draws::HistoryHandOver handOver;
  draws::HistoryWorker(handOver, server.Url(""), lottery::Chongqing(), At(kToday, 14, 0, 0));
  EXPECT_TRUE(handOver.done);
  EXPECT_EQ(handOver.items, (std::vector<std::string>{"20140104-12022222", "20140104-11911111"}));
}

// The first feed's first answer stops partway: the refresh asks again, as it
// does when a feed answers nothing, and takes the whole second answer.
TEST_P(NetFaultsCutTest, FeedCutShortIsAskedAgain) {
  const std::string feed = Ok(kNewerFirstFeed);
  std::atomic<int> firstFeedAnswers = 0;
  RawServer server([&](int c, const std::string& request) {
    if (request.find("newlyopen.xml") != std::string::npos) {
      if (firstFeedAnswers++ == 0) {
        SendCut(c, feed, feed.find("order"), GetParam());
      } else {
        SendAll(c, feed);
      }
      return;
    }
    if (request.find("newlyopenlist.xml") != std::string::npos) {
      // the list's own newest draw: nothing to insert
      SendAll(c, Ok("<xml><row expect=\"20140105050\" opencode=\"1,2,3,4,5\" opentime=\"\"/>"));
      return;
    }
    if (request.find("span=2014-01-05") != std::string::npos) {
      SendAll(c, Ok("<table>" + draws_test::DayRow(49, "54321") + draws_test::DayRow(50, "12345") +
                        "</table>",
                    "text/html"));
      return;
    }
    SendAll(c, Ok("<html></html>", "text/html"));
  });
  Harness h;
  h.UseSources(server.Url(""));
  h.window.SetClock(At(kToday, 14, 34, 10));
  draws::RefreshDraws(h.ctx);
  EXPECT_EQ(firstFeedAnswers, 2);
  ASSERT_EQ(h.Rows(), 3);
  EXPECT_EQ(h.Issue(0), "20140105-051");
  EXPECT_EQ(h.Code(0), "90817");
  EXPECT_EQ(h.Issue(1), "20140105-050");
}

INSTANTIATE_TEST_SUITE_P(Cuts, NetFaultsCutTest,
                         ::testing::Values(Cut{"closed early", false}, Cut{"reset", true}),
                         [](const ::testing::TestParamInfo<Cut>& param) {
                           return param.param.reset ? std::string("Reset")
                                                    : std::string("ClosedEarly");
                         });

// The same draws arrive from a UTF-8 page as from a GBK one: only the markers
// and digits are read, which both code pages write alike.
TEST(NetFaultsCodePageTest, Utf8DayPageGivesTheSameDrawsAsGbk) {
  const std::string text =
      "<html><title>重庆时时彩开奖</title><table>" + kNewerDayRow + "</table><p>第051期</p></html>";
  for (bool gbk : {true, false}) {
    SCOPED_TRACE(gbk ? "GBK" : "UTF-8");
    const std::string page = gbk ? base::Utf8ToGbk(text).value() : text;
    RawServer server(
        [&](int c, const std::string&) { SendAll(c, Ok(page, "text/html; charset=utf-8")); });
    draws::HistoryHandOver handOver;
    draws::HistoryWorker(handOver, server.Url(""), lottery::Chongqing(), At(kToday, 14, 0, 0));
    // Both day pages answer the same rows, each under its own date.
    EXPECT_EQ(handOver.items, (std::vector<std::string>{"20140105-05190817", "20140104-05190817"}));
  }
}

}  // namespace
