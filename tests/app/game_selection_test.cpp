/*
 * Tests choosing which lottery the program follows. Most tests share a data directory where every
 * draw source is unreachable, so only draws written straight into the archive fill the list. The
 * window is a memory window: the tests pick combo items, fire timer ticks and read cells and
 * labels. The tests cover switching games in a running Program, the game kept in sz.ini for the
 * next start, and what GameSelection falls back to when lotteries.ini is refused or missing. The
 * last test serves two simulated games from a local mirror whose time the test moves forward.
 */
#include "app/game_selection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "archive/draw_store.h"
#include "base/atomic_file.h"
#include "lottery/lottery_file.h"
#include "mirror_server.h"
#include "mirror_source.h"
#include "storage/ini_file.h"
#include "temp_dir.h"
#include "ui/memory_window.h"

namespace app {
namespace {

using namespace std::chrono;

constexpr const char* kList = "列表框_开奖";
// Five in the morning of a fixed day. It is used both as the archive's time and as the window's
// clock, so the two agree.
const local_seconds kFiveInTheMorning = local_days{2026y / December / 12d} + 5h;

// Every page unreachable, so only the archive fills the list.
void WriteUnreachableSources(const std::filesystem::path& dir) {
  // Port 1 on the loopback address is not listening, so every fetch fails.
  ASSERT_TRUE(base::WriteFileAtomically(dir / "sources.ini",
                                        "[sources]\r\nhistory=http://127.0.0.1:1\r\n"
                                        "feed1=http://127.0.0.1:1\r\nfeed2=http://127.0.0.1:1\r\n"
                                        "video=http://127.0.0.1:1\r\n"
                                        "announcement=http://127.0.0.1:1/\r\n")
                  .ok());
}

void Archive(const std::filesystem::path& dir, const char* game, std::vector<lottery::Draw> draws) {
  // Each call opens the one draws.db with that game's rules and stores the given draws. The two
  // games therefore share a file but are kept apart by game.
  auto opened = archive::DrawStore::Open(dir / "draws.db", *lottery::ShippedLotteries().Find(game),
                                         kFiveInTheMorning);
  ASSERT_TRUE(opened) << opened.error().message;
  ASSERT_TRUE(opened.value().store.Store(draws, "test", kFiveInTheMorning));
}

std::vector<std::string> ListedIssues(const ui::MemoryWindow& window) {
  std::vector<std::string> issues;
  // Column 0 holds the issue. The rows are read top to bottom, which lists the newest issue first.
  for (int row = 0; row < window.RowCount(kList); ++row)
    issues.push_back(window.Cell(kList, row, 0));
  return issues;
}

class GameSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The real lotteries file is copied from the source tree, so the games and their schedules are
    // the shipped ones.
    WriteUnreachableSources(dir.path());
    std::filesystem::copy_file(
        std::filesystem::path(LANZHOU_TEST_SOURCE_DIR) / "data" / lottery::kLotteryFileName,
        dir.path() / lottery::kLotteryFileName);
    Archive(dir.path(), "chongqing", {{"20261211-119", "11111"}, {"20261211-120", "22222"}});
    Archive(dir.path(), "xinjiang",
            {{"20261211-047", "33333"}, {"20261211-048", "44444"}, {"20261212-001", "55555"}});
    window.SetClock(base::LocalTime{kFiveInTheMorning.time_since_epoch()});
  }

  TempDir dir;
  ui::MemoryWindow window;
};

TEST_F(GameSelectionTest, SwitchingShowsOnlyTheChosenGamesDrawsAndClock) {
  Program program(dir.path(), dir.path());
  program.Start(window);
  // The combo lists five games, Xinjiang's name is at index 2, and the program starts on index 0.
  EXPECT_EQ(window.ItemCount("组合框_彩种"), 5);
  EXPECT_EQ(window.ItemText("组合框_彩种", 2), "新疆");
  EXPECT_EQ(window.CurrentIndex("组合框_彩种"), 0);
  EXPECT_EQ(window.Text("标签_倒计时"), "00:00");

  window.Choose("组合框_彩种", 2);
  // After the switch, only Xinjiang's three draws are listed, newest first, including the one from
  // the new day.
  EXPECT_EQ(ListedIssues(window),
            (std::vector<std::string>{"20261212-001", "20261211-048", "20261211-047"}));
  EXPECT_EQ(program.context()->lottery.name, "新疆");
  // 05:00 is in Xinjiang's pause: its next draw is 10:20.
  window.Tick("时钟_倒计时");
  EXPECT_EQ(window.Text("标签_倒计时").substr(0, 5), "05:19");
  // The choice is written to sz.ini at once, by game id rather than by displayed name.
  EXPECT_EQ(storage::ReadIniKey(dir.path() / "sz.ini", kGameSection, kGameKey, ""), "xinjiang");

  window.Choose("组合框_彩种", 0);
  // Switching back shows Chongqing's two draws again and its schedule of 120 draws a day.
  EXPECT_EQ(ListedIssues(window), (std::vector<std::string>{"20261211-120", "20261211-119"}));
  EXPECT_EQ(program.context()->lottery.schedule.DrawsPerDay(), 120);
  EXPECT_EQ(window.Text("标签_倒计时"), "00:00");
}

TEST_F(GameSelectionTest, TheKeptChoiceIsTheGameOfTheNextStart) {
  // Each GameSelection reads sz.ini when it is built. A kept id that is not in the book, such as
  // beijing here, falls back to Chongqing.
  ASSERT_TRUE(storage::WriteIniKey(dir.path() / "sz.ini", kGameSection, kGameKey, "tianjin"));
  GameSelection selection(dir.path());
  EXPECT_EQ(selection.game().name, "天津");
  ASSERT_TRUE(storage::WriteIniKey(dir.path() / "sz.ini", kGameSection, kGameKey, "beijing"));
  EXPECT_EQ(GameSelection(dir.path()).game().id, "chongqing");
}

TEST_F(GameSelectionTest, ARefusedChongqingSectionStillLeavesChongqingFirst) {
  // The Chongqing section is refused because its window has no end. Chongqing still stays first in
  // the book and is still the game chosen, and Notice names the file, the section and the reason.
  ASSERT_TRUE(base::WriteFileAtomically(
                  dir.path() / lottery::kLotteryFileName,
                  "[chongqing]\nname=重庆\nwindows=22:00-/5\n"
                  "[tianjin]\nname=天津\nwindows=09:20-23:00/20\nday_end=00:00\n"
                  "draws_per_day=42\nissue=YYYYMMDD-NNN\ngive_up=5\nhistory=/h?a=1&span=\n"
                  "feed1=/a\nfeed2=/b\n")
                  .ok());
  GameSelection selection(dir.path());
  ASSERT_EQ(selection.book().games.size(), 2u);
  EXPECT_EQ(selection.book().games[0].id, "chongqing");
  EXPECT_EQ(selection.book().games[1].id, "tianjin");
  EXPECT_EQ(selection.game().id, "chongqing");
  EXPECT_EQ(selection.Notice(),
            "lotteries.ini [chongqing]: window \"22:00-/5\" never ends: no last draw HH:MM");
}

TEST_F(GameSelectionTest, WithoutLotteriesIniOnlyChongqingAndTheHintSaysWhy) {
  std::filesystem::remove(dir.path() / lottery::kLotteryFileName);
  Program program(dir.path(), dir.path());
  program.Start(window);
  // Without the file the book holds only Chongqing, and the hint label carries the reason so that
  // the user sees it.
  EXPECT_EQ(window.ItemCount("组合框_彩种"), 1);
  EXPECT_EQ(window.ItemText("组合框_彩种", 0), "重庆");
  EXPECT_NE(window.Text("标签_提示").find("lotteries.ini: no file"), std::string::npos)
      << window.Text("标签_提示");
}

// A day of draws from the mirror: each game's list holds its own draws only,
// simulated on its own schedule and served on its own paths.
TEST(GameSelectionMirrorTest, EachGamesDrawsComeFromItsOwnPages) {
  TempDir dir;
  std::filesystem::copy_file(
      std::filesystem::path(LANZHOU_TEST_SOURCE_DIR) / "data" / lottery::kLotteryFileName,
      dir.path() / lottery::kLotteryFileName);
  const local_seconds noon = local_days{2026y / December / 12d} + 12h + 5min;
  const lottery::Lottery& xinjiang = *lottery::ShippedLotteries().Find("xinjiang");
  // The mirror's time is atomic because the server answers requests while the test moves that time
  // forward.
  std::atomic<local_seconds> mirrorNow{noon};
  auto chongqingSource = drawd::MirrorSource::Simulated([&] { return mirrorNow.load(); });
  auto xinjiangSource = drawd::MirrorSource::Simulated([&] { return mirrorNow.load(); }, xinjiang);
  drawd::MirrorServer mirror({&chongqingSource, &xinjiangSource});
  // Port 0 lets the system pick a free port, which Listen returns and which goes into every source
  // address.
  const base::Result<int> port = mirror.Listen(0);
  ASSERT_TRUE(port.ok()) << port.error().message;
  mirror.Start();
  const std::string base = "http://127.0.0.1:" + std::to_string(port.value());
  ASSERT_TRUE(base::WriteFileAtomically(dir.path() / "sources.ini",
                                        "[sources]\r\nhistory=" + base + "\r\nfeed1=" + base +
                                            "\r\nfeed2=" + base + "\r\nvideo=" + base +
                                            "\r\nannouncement=" + base + "/announcement.html\r\n")
                  .ok());
  ui::MemoryWindow window;
  window.SetClock(base::LocalTime{noon.time_since_epoch()});
  Program program(dir.path(), dir.path());
  program.Start(window);
  ASSERT_GT(window.RowCount(kList), 0);
  // At 12:05 the newest Chongqing draw is issue 036.
  EXPECT_EQ(window.Cell(kList, 0, 0), "20261212-036");

  window.Choose("组合框_彩种", 2);
  EXPECT_EQ(window.Text("标签_提示"), "当前彩种 [新疆]");
  // Yesterday's 48, the last of them at 02:00 today, and today's six up to 12:00.
  ASSERT_EQ(window.RowCount(kList), 54);
  const lottery::Draw newest = drawd::SimulatedDraw({2026y / December / 12d, 6}, xinjiang);
  EXPECT_EQ(window.Cell(kList, 0, 0), newest.issue);
  EXPECT_EQ(window.Cell(kList, 0, 1), newest.code);
  EXPECT_EQ(window.Cell(kList, 53, 0), "20261211-001");
  // The same day and draw number give Xinjiang a different code from Chongqing, which shows that
  // each game is simulated on its own.
  EXPECT_NE(newest.code, drawd::SimulatedCode(2026y / December / 12d, 6));
  EXPECT_TRUE(window.Text("标签_号码库").starts_with("号码库（新疆）：54 期"))
      << window.Text("标签_号码库");

  // 12:10 is no draw minute of Xinjiang's; at 12:20 its next draw comes in
  // from its feed, and the countdown aims at 12:40.
  const local_seconds ten = noon + 5min, twenty = noon + 15min;
  window.SetClock(base::LocalTime{ten.time_since_epoch()});
  // At 12:10 an update tick adds nothing, because Xinjiang has no draw that minute.
  window.Tick("时钟_自动更新");
  EXPECT_EQ(window.RowCount(kList), 54);
  // Both the mirror and the window move to 12:20, so the feed now holds draw 007 and the next
  // update tick picks it up.
  mirrorNow = twenty;
  window.SetClock(base::LocalTime{twenty.time_since_epoch()});
  window.Tick("时钟_自动更新");
  ASSERT_EQ(window.RowCount(kList), 55);
  EXPECT_EQ(window.Cell(kList, 0, 0), "20261212-007");
  EXPECT_EQ(window.Cell(kList, 0, 1),
            drawd::SimulatedDraw({2026y / December / 12d, 7}, xinjiang).code);
  window.Tick("时钟_倒计时");
  // The countdown now aims at 12:40, so it reads 19 and some seconds.
  EXPECT_EQ(window.Text("标签_倒计时").substr(0, 3), "19:");

  window.Choose("组合框_彩种", 0);
  EXPECT_EQ(window.Text("标签_提示"), "当前彩种 [重庆]");
  // Switching back shows Chongqing's draw from 12:20, fetched from Chongqing's own pages. Every
  // listed row must have a code and an issue that parses as a Chongqing issue.
  EXPECT_EQ(window.Cell(kList, 0, 0), "20261212-038");  // 12:20's
  EXPECT_EQ(window.Cell(kList, 0, 1), drawd::SimulatedCode(2026y / December / 12d, 38));
  EXPECT_TRUE(window.Text("标签_号码库").starts_with("号码库：")) << window.Text("标签_号码库");
  for (int row = 0; row < window.RowCount(kList); ++row) {
    EXPECT_NE(window.Cell(kList, row, 1), "") << row;
    EXPECT_TRUE(lottery::ParseKeptIssue(window.Cell(kList, row, 0), lottery::Chongqing()))
        << window.Cell(kList, row, 0);
  }
}

}  // namespace
}  // namespace app
