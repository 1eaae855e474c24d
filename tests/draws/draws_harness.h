/*
 * Test fixtures for the draw handlers. Harness builds a MemoryWindow, its area states and a
 * context, binds the draw handlers and counts DrawInserted events at the archive stage.
 * LocalServer runs an httplib server in a background thread on a loopback port the OS picks.
 * FakeSources installs the day-page route and both feed routes on that server and serves bodies a
 * test can change while requests run, all under one mutex. The needed order is: install
 * FakeSources on the server, start it, then call UseServer so sources.ini names the bound port.
 */
#pragma once

// A MemoryWindow with the draw handlers bound, and a local HTTP server on an
// ephemeral port named in the data directory's sources.ini.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "app/area_states.h"
#include "core/context.h"
#include "draws/draw_handlers.h"
#include "draws/draw_list.h"
#include "lottery/lottery.h"
#include "storage/ini_file.h"
#include "temp_dir.h"
#include "ui/memory_window.h"

namespace draws_test {

using namespace std::chrono;

// Builds a local time from a calendar day and a wall-clock time: local_days gives midnight of the
// day, and hours, minutes and seconds are added, so At(2014y / January / 5d, 14, 34, 10) is
// 14:34:10 on that day.
inline ui::LocalTime At(year_month_day day, int hour, int minute, int second = 0) {
  return ui::LocalTime{local_days(day).time_since_epoch()} + hours(hour) + minutes(minute) +
         seconds(second);
}

// Owns the server and the thread that listens on it; copying is deleted because the thread's
// lambda captures this, and a copy would leave that thread working on the original.
class LocalServer {
 public:
  LocalServer() = default;
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;
  // Destruction stops and joins the thread, so a fixture that owns a LocalServer never has to call
  // Stop itself.
  ~LocalServer() { Stop(); }

  httplib::Server& server() { return server_; }
  // Stays zero until Start has bound the socket.
  int port() const { return port_; }

  void Start() {
    // Binding happens on the calling thread before listening, so port() is already valid when
    // Start returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks in the accept loop until stop() makes it return.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only ends a server that already runs
    while (!server_.is_running()) std::this_thread::sleep_for(milliseconds(1));
  }
  void Stop() {
    // Only a started server has a joinable thread, so calling Stop before Start, or a second time,
    // does nothing.
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Bodies the fake sources answer with, changeable while requests run.
class FakeSources {
 public:
  // Stores the HTML served for one span query value; a later call for the same span replaces it.
  void SetDayPage(const std::string& span, const std::string& body) {
    std::lock_guard lock(mutex_);
    dayPages_[span] = body;
  }
  // The next `times` requests for the page of span fail with 503 and no body.
  void FailDayPage(const std::string& span, int times) {
    std::lock_guard lock(mutex_);
    failures_[span] = times;
  }
  // Counts every request for span, including those answered with 503; operator[] gives zero for a
  // span never requested.
  int DayPageRequests(const std::string& span) {
    std::lock_guard lock(mutex_);
    return dayPageRequests_[span];
  }
  // Feed bodies by request number (0-based, per feed); the last one repeats.
  void SetFeed(int feed, std::vector<std::string> bodies) {
    std::lock_guard lock(mutex_);
    feeds_[feed] = std::move(bodies);
  }
  // feed is 1 or 2 and maps to index feed - 1; the mutex is not taken because the counters are
  // atomic.
  int FeedRequests(int feed) const { return feedRequests_[feed - 1]; }

  // The fixture calls this before LocalServer::Start, so the routes exist before any request can
  // arrive.
  void Install(httplib::Server& server) {
    server.Get("/kaijiang/kaijiang", [this](const httplib::Request& request,
                                            httplib::Response& response) {
      std::lock_guard lock(mutex_);
      // The span query value keys every map, so each day has its own page, pending failures and
      // request count.
      const std::string span = request.get_param_value("span");
      ++dayPageRequests_[span];
      // A pending failure is used up before any page is looked at: after FailDayPage(span, 2) the
      // first two requests get 503 and the third gets the page.
      if (failures_[span] > 0) {
        --failures_[span];
        response.status = 503;
        return;
      }
      auto page = dayPages_.find(span);
      // A span with no page set gets an empty HTML document, which holds no draw rows.
      response.set_content(page == dayPages_.end() ? "<html></html>" : page->second, "text/html");
    });
    // Both feeds share one handler; they differ only in the path, the counter index and the list
    // of bodies.
    for (int feed : {1, 2}) {
      server.Get(
          feed == 1 ? "/static/public/ssc/xml/newlyopen.xml" : "/static/ssc/newlyopenlist.xml",
          [this, feed](const httplib::Request&, httplib::Response& response) {
            std::lock_guard lock(mutex_);
            // The counter advances before the empty check, so FeedRequests also counts requests
            // that got no body.
            int number = feedRequests_[feed - 1]++;
            const std::vector<std::string>& bodies = feeds_[feed];
            // With no bodies set for the feed the response is sent with no content.
            if (bodies.empty()) return;
            // Request n gets bodies[n], held at the last body: with two bodies, requests 0 and 1
            // get one each, and request 5 gets the second.
            response.set_content(bodies[std::min<std::size_t>(number, bodies.size() - 1)],
                                 "text/xml");
          });
    }
  }

 private:
  // Guards the maps; the feed counters are atomic so FeedRequests can read them without the lock.
  std::mutex mutex_;
  std::map<std::string, std::string> dayPages_;
  // How many 503 answers are still due for each span.
  std::map<std::string, int> failures_;
  std::map<std::string, int> dayPageRequests_;
  std::map<int, std::vector<std::string>> feeds_;
  // Index 0 counts requests to feed 1, index 1 requests to feed 2.
  std::atomic<int> feedRequests_[2] = {0, 0};
};

// Builds one day-page row in the markup the history parser matches, with the sequence zero-padded
// to three digits, so 7 becomes 007.
inline std::string DayRow(int sequence, const std::string& code) {
  char text[96];
  std::snprintf(text, sizeof text,
                "<tr><td class='gray'>%03d</td><td class='red big'>%s</td></tr>\r\n", sequence,
                code.c_str());
  return text;
}

// A first-feed document holding one row; expect takes the issue key as given and starttime is left
// empty.
inline std::string FirstFeedBody(const std::string& issueKey, const std::string& code) {
  return "<xml><row expect=\"" + issueKey + "\" starttime=\"\" opencode=\"" + code +
         "\" order=\"1\"/></xml>";
}

// A second-feed document; the tests pass it the 11-digit form of the issue.
inline std::string SecondFeedBody(const std::string& longIssue, const std::string& code) {
  return "<xml><row expect=\"" + longIssue + "\" opencode=\"" + code + "\" opentime=\"\"/></xml>";
}

// Fixture joining the window, the area states and the context that the draw handlers are bound
// into.
class Harness {
 public:
  // MakeContext gets the window, the temporary directory for both directory arguments, and the
  // Chongqing lottery.
  Harness() : ctx{states.MakeContext(window, dir.path(), dir.path(), lottery::Chongqing())} {
    draws::BindDrawHandlers(ctx);
    // Where the archive stores the draw: the first to hear of it.
    ctx.events.Subscribe(core::Event::DrawInserted, core::Stage::Archive, [this] {
      ++drawsInserted;
      // Records the auto-update timer's interval at the moment a draw is stored, so a test can see
      // what the timer was during insertion.
      autoTimerDuringHook = window.Interval("时钟_自动更新");
    });
  }

  // Points every source at base ("http://127.0.0.1:PORT").
  void UseSources(const std::string& base) {
    // sources.ini lives in the same directory the context was given as its data directory.
    auto file = dir.path() / "sources.ini";
    for (const char* key : {"history", "feed1", "feed2", "video"}) {
      // ASSERT_TRUE in a void function returns from it on failure, leaving the later keys
      // unwritten.
      ASSERT_TRUE(storage::WriteIniKey(file, "sources", key, base).ok());
    }
    // Only the announcement key gets a page path appended to the base.
    ASSERT_TRUE(
        storage::WriteIniKey(file, "sources", "announcement", base + "/announcement.html").ok());
  }
  void UseServer(const LocalServer& server) {
    UseSources("http://127.0.0.1:" + std::to_string(server.port()));
  }

  void AddRow(const std::string& issue, const std::string& code) {
    // Inserting at -1 appends, so rows added one after another keep their order with the first one
    // as row 0.
    int row = window.InsertRow(draws::kDrawList, -1);
    window.SetCell(draws::kDrawList, row, 0, issue);
    window.SetCell(draws::kDrawList, row, 1, code);
  }
  // Column 0 holds the issue and column 1 the code.
  std::string Issue(int row) const { return window.Cell(draws::kDrawList, row, 0); }
  std::string Code(int row) const { return window.Cell(draws::kDrawList, row, 1); }
  int Rows() const { return window.RowCount(draws::kDrawList); }

  TempDir dir;
  ui::MemoryWindow window;
  app::AreaStates states;
  // Members are built in declaration order, so dir, window and states already exist when ctx is
  // built from them in the constructor; moving ctx above them would build it from members not yet
  // constructed.
  core::Context ctx;
  // Counts DrawInserted events; autoTimerDuringHook stays -1 until the first one.
  int drawsInserted = 0;
  int autoTimerDuringHook = -1;
};

}  // namespace draws_test
