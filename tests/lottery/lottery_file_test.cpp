#include "lottery/lottery_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "lottery/issue.h"
#include "temp_dir.h"

namespace lottery {
namespace {

using namespace std::chrono;

constexpr year_month_day kDay = 2026y / December / 10d;

const Lottery& Shipped(std::string_view id) {
  const Lottery* game = ShippedLotteries().Find(id);
  EXPECT_NE(game, nullptr) << id;
  return game ? *game : Chongqing();
}

std::string ShippedFile() {
  return base::ReadSmallFile(std::string(LANZHOU_TEST_SOURCE_DIR) + "/data/lotteries.ini").value();
}

TEST(ShippedLotteriesTest, EveryGameLoadsWithoutRefusal) {
  const LotteryBook& book = ShippedLotteries();
  EXPECT_EQ(book.refusals, std::vector<std::string>{});
  EXPECT_EQ(book.fallback, "");
  EXPECT_EQ(book.Known(),
            "chongqing (重庆), chongqing59 (重庆59), xinjiang (新疆), tianjin (天津), "
            "pailie5 (排列五)");
  // The copy built in is the file shipped into the data directory.
  EXPECT_EQ(ReadLotteries(ShippedFile(), kLotteryFileName).Known(), book.Known());
}

// Every minute of one game day at which a window draws, by the windows alone.
std::vector<local_seconds> WindowDrawMinutes(const Schedule& schedule, local_seconds from) {
  std::vector<local_seconds> minutesDrawn;
  for (local_seconds at = from; at < from + days(1); at += minutes(1)) {
    const base::LocalTime time{at.time_since_epoch()};
    const DrawWindow* window = schedule.WindowAt(time);
    if (window && window->IsDrawMinute(time)) minutesDrawn.push_back(at);
  }
  return minutesDrawn;
}

TEST(ShippedLotteriesTest, DrawTimesOverADayFollowTheWindows) {
  struct Case {
    const char* id;
    int perDay;
    minutes first, last;  // from the issue date's midnight
    bool countsAcrossPauses;
  };
  for (const Case& c : std::vector<Case>{
           {"chongqing", 120, minutes(5), hours(24), false},
           {"chongqing59", 59, minutes(30), hours(23) + minutes(50), true},
           {"xinjiang", 48, hours(10) + minutes(20), hours(26), true},
           {"tianjin", 42, hours(9) + minutes(20), hours(23), true},
           {"pailie5", 1, hours(20) + minutes(25), hours(20) + minutes(25), true},
       }) {
    const Schedule& schedule = Shipped(c.id).schedule;
    ASSERT_EQ(schedule.DrawsPerDay(), c.perDay) << c.id;
    std::vector<local_seconds> drawn;
    for (int sequence = 1; sequence <= c.perDay; ++sequence) {
      drawn.push_back(schedule.DrawTime(kDay, sequence));
    }
    EXPECT_EQ(drawn.front(), local_days(kDay) + c.first) << c.id;
    EXPECT_EQ(drawn.back(), local_days(kDay) + c.last) << c.id;
    EXPECT_EQ(WindowDrawMinutes(schedule, drawn.front()), drawn) << c.id;
    // A second before each draw the countdown aims at that draw.
    for (local_seconds at : drawn) {
      const base::LocalTime before{(at - seconds(1)).time_since_epoch()};
      const auto target = schedule.NextDrawTime(before);
      if (!c.countsAcrossPauses && !schedule.WindowAt(before)) {
        EXPECT_FALSE(target.has_value()) << c.id;
        continue;
      }
      ASSERT_TRUE(target.has_value()) << c.id;
      EXPECT_EQ(floor<minutes>(*target), base::LocalTime{at.time_since_epoch()}) << c.id;
    }
  }
}

TEST(ShippedLotteriesTest, ChongqingsSectionIsTheBuiltInProfile) {
  const Lottery& shipped = Shipped("chongqing");
  const Schedule& builtIn = Chongqing().schedule;
  ASSERT_EQ(shipped.schedule.windows().size(), builtIn.windows().size());
  for (std::size_t i = 0; i < builtIn.windows().size(); ++i) {
    const DrawWindow& a = shipped.schedule.windows()[i];
    const DrawWindow& b = builtIn.windows()[i];
    EXPECT_EQ(std::tuple(a.start, a.end, a.cadence, a.countdownDelay),
              std::tuple(b.start, b.end, b.cadence, b.countdownDelay));
  }
  for (int sequence = 1; sequence <= 120; ++sequence) {
    EXPECT_EQ(shipped.schedule.DrawTime(kDay, sequence), builtIn.DrawTime(kDay, sequence));
  }
  for (local_seconds at = local_days(kDay); at < local_days(kDay) + days(1); at += seconds(30)) {
    const base::LocalTime time{at.time_since_epoch()};
    EXPECT_EQ(shipped.schedule.NextDrawTime(time), builtIn.NextDrawTime(time));
    EXPECT_EQ(shipped.schedule.IsGiveUpMinute(time), builtIn.IsGiveUpMinute(time));
  }
  EXPECT_EQ(shipped.sources.history, Chongqing().sources.history);
  EXPECT_EQ(shipped.sources.firstFeed, Chongqing().sources.firstFeed);
  EXPECT_EQ(shipped.sources.secondFeed, Chongqing().sources.secondFeed);
}

TEST(ShippedLotteriesTest, BetweenWindowsTheOtherGamesCountToTheNextDraw) {
  struct Case {
    const char* id;
    minutes sinceMidnight;
    local_seconds target;
  };
  const local_seconds midnight = local_days(kDay);
  for (const Case& c : std::vector<Case>{
           {"xinjiang", hours(5), midnight + hours(10) + minutes(20)},
           {"tianjin", hours(23) + minutes(30), midnight + days(1) + hours(9) + minutes(20)},
           {"chongqing59", hours(5), midnight + hours(7) + minutes(30)},
           {"pailie5", hours(21), midnight + days(1) + hours(20) + minutes(25)},
       }) {
    const auto target = Shipped(c.id).schedule.NextDrawTime(
        base::LocalTime{(midnight + c.sinceMidnight).time_since_epoch()});
    ASSERT_TRUE(target.has_value()) << c.id;
    EXPECT_EQ(*target, base::LocalTime{c.target.time_since_epoch()}) << c.id;
  }
  EXPECT_FALSE(
      Chongqing().schedule.NextDrawTime(base::LocalTime{(midnight + hours(5)).time_since_epoch()}));
}

TEST(IssueFormTest, EachGameWritesAndReadsItsOwnForm) {
  struct Case {
    const char* id;
    Issue issue;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{
           {"chongqing", {kDay, 5}, "20261210-005"},
           {"xinjiang", {kDay, 48}, "20261210-048"},
           {"tianjin", {kDay, 1}, "20261210-001"},
           {"pailie5", {2027y / January / 1d, 1}, "2027001"},
           // 2027-02-05 to 02-11 are closed: the number runs on past them.
           {"pailie5", {2027y / February / 4d, 1}, "2027035"},
           {"pailie5", {2027y / February / 12d, 1}, "2027036"},
           {"pailie5", {2027y / December / 31d, 1}, "2027358"},
           {"pailie5", {2028y / December / 31d, 1}, "2028359"},
       }) {
    const Lottery& game = Shipped(c.id);
    EXPECT_EQ(FormatIssue(c.issue, game), c.text) << c.id;
    auto parsed = ParseKeptIssue(c.text, game);
    ASSERT_TRUE(parsed) << c.id << " " << c.text << ": " << parsed.error().message;
    EXPECT_EQ(parsed.value(), c.issue) << c.text;
  }
}

TEST(IssueFormTest, AnotherGamesFormIsRefusedWithTheReason) {
  struct Case {
    const char* id;
    const char* text;
    const char* reason;
  };
  for (const Case& c : std::vector<Case>{
           {"chongqing", "20261210-0001", "bad issue number"},
           {"xinjiang", "20261210-049", "sequence 049 outside 001-048"},
           {"tianjin", "20261210-043", "sequence 043 outside 001-042"},
           {"chongqing59", "20261210060", "sequence 060 outside 001-059"},
           {"pailie5", "20270101-001", "bad issue number"},
           {"pailie5", "2027359", "sequence 359 outside 001-358"},
           {"pailie5", "2027000", "sequence 000 outside 001-358"},
           {"pailie5", "1999001", "year 1999 outside 2000-2099"},
       }) {
    auto parsed = ParseIssue(c.text, Shipped(c.id));
    ASSERT_FALSE(parsed) << c.id << " " << c.text;
    EXPECT_EQ(parsed.error().message, c.reason) << c.id << " " << c.text;
  }
}

constexpr const char* kGood =
    "[good]\nname=好\nwindows=09:00-09:40/20\nday_end=00:00\ndraws_per_day=3\n"
    "issue=YYYYMMDD-NNN\ngive_up=2\nhistory=/h\nfeed1=/a\nfeed2=/b\n";

TEST(LotteryFileTest, AnUnusableProfileIsRefusedWhileTheOthersLoad) {
  struct Case {
    const char* change;  // appended to a copy of the good section's keys
    const char* reason;
  };
  for (const Case& c : std::vector<Case>{
           {"windows=22:00-/5", "window \"22:00-/5\" never ends: no last draw HH:MM"},
           {"windows=22:00-21:55/5", "window \"22:00-21:55/5\" never ends: it draws all day"},
           {"windows=09:00-09:40/7",
            "window \"09:00-09:40/7\": the minutes between draws must "
            "divide the day"},
           {"windows=09:00-09:40/20, 09:20-10:00/20", "windows 1 and 2 overlap"},
           {"windows=22:00-01:00/20, 00:40-02:00/20", "windows 1 and 2 overlap"},
           {"issue=YYYYMMDD-", "issue \"YYYYMMDD-\" has a sequence width of 0"},
           {"issue=YYYYMMDD-NNX", "issue \"YYYYMMDD-NNX\" is neither YYYYMMDD-NNN nor YYYYNNN"},
           {"windows=09:00-12:20/20\ndraws_per_day=11\nissue=YYYYMMDD-N",
            "issue \"YYYYMMDD-N\" is too narrow for 11 draws a day"},
           {"draws_per_day=4", "the windows give 3 draws a day, draws_per_day says 4"},
           {"give_up=0", "give_up is no minute 1-59"},
           {"closed=2027-02-10..2027-02-01",
            "closed days \"2027-02-10..2027-02-01\" are no range YYYY-MM-DD..YYYY-MM-DD"},
           {"name=", "no name"},
       }) {
    // The later key wins, so the change overrides the good one.
    const std::string bad = "[bad!]" + std::string(kGood).substr(6) + "name=坏\n" + c.change + "\n";
    const LotteryBook book = ReadLotteries(std::string(kGood) + bad, "lotteries.ini");
    ASSERT_EQ(book.games.size(), 1u) << c.change;
    EXPECT_EQ(book.games[0].id, "good");
    ASSERT_EQ(book.refusals.size(), 1u) << c.change;
    EXPECT_EQ(book.refusals[0], std::string("lotteries.ini [bad!]: ") + c.reason);
    EXPECT_EQ(book.fallback, "");
  }
}

TEST(LotteryFileTest, WithoutAnyUsableGameChongqingStandsIn) {
  TempDir dir;
  struct Case {
    std::string content;  // empty: no file at all
    std::string fallback;
  };
  const std::string missing = (dir.path() / "lotteries.ini").string();
  for (const Case& c : std::vector<Case>{
           {"", "lotteries.ini: no file " + missing},
           {"\x01\x02garbage\xff\n", "lotteries.ini holds no game"},
           {"[only]\nname=x\n", "lotteries.ini holds no usable game"},
       }) {
    std::filesystem::remove(dir.path() / "lotteries.ini");
    if (!c.content.empty()) std::ofstream(dir.path() / "lotteries.ini") << c.content;
    const LotteryBook book = LoadLotteries(dir.path() / "lotteries.ini");
    EXPECT_EQ(book.fallback, c.fallback);
    ASSERT_EQ(book.games.size(), 1u);
    EXPECT_EQ(book.games[0].id, "chongqing");
    EXPECT_EQ(book.games[0].schedule.DrawsPerDay(), 120);
  }
}

}  // namespace
}  // namespace lottery
