/*
 * Tests the feed rules: ParseFeedDraw reads one FeedDraw from either feed's XML, FeedDrawToInsert
 * and FeedDrawAtOdds compare it with the list's top row, and ApplyFeedDraw runs these against a
 * MemoryWindow's draw list. Each case pins what a malformed, stale, equal or future draw does, and
 * in every such case shown the list stays as it was.
 */
#include "draws/feed_draw.h"

#include <gtest/gtest.h>

#include <chrono>

#include "draws/draw_list.h"
#include "ui/memory_window.h"

namespace draws {
namespace {

// A first-feed document: the issue goes in expect and the code in opencode, with starttime and
// order attributes the parser must step over.
std::string FirstFeed(const std::string& issue, const std::string& code) {
  return "<?xml version=\"1.0\"?><xml><row expect=\"" + issue +
         "\" starttime=\"2014-01-05 10:00:00\" opencode=\"" + code + "\" order=\"1\"/></xml>";
}

// A second-feed document, whose row has opentime after opencode instead.
std::string SecondFeed(const std::string& issue, const std::string& code) {
  return "<xml><row expect=\"" + issue + "\" opencode=\"" + code +
         "\" opentime=\"2014-01-05 10:00:00\"/></xml>";
}

using namespace std::chrono;

// Noon of the day the feeds' draws are from.
const base::LocalTime kNow = local_days{2014y / January / 5d} + 12h;

// The cases sit in one table so a failure prints its body; a FeedDraw holds the 9-digit issue key
// and the code with its separators removed.
TEST(ParseFeedDrawTest, ReadsBothFeedShapes) {
  struct Case {
    Feed feed;
    std::string body;
    std::optional<FeedDraw> draw;
  };
  // Commas or spaces in the code are dropped and spaces around the issue trimmed: " 140105024 "
  // with "0 1 2 3 4" gives 140105024 and 01234.
  for (const Case& c : std::vector<Case>{
           {Feed::First, FirstFeed("140105024", "1,2,3,4,5"), FeedDraw{"140105024", "12345"}},
           {Feed::First, FirstFeed("140105024", "12345"), FeedDraw{"140105024", "12345"}},
           {Feed::First, FirstFeed(" 140105024 ", "0 1 2 3 4"), FeedDraw{"140105024", "01234"}},
           // the left markers are found whatever their letter case
           {Feed::First,
            "<ROW EXPECT=\"140105024\" STARTTIME=\"\" OPENCODE=\"5,4,3,2,1\" ORDER=\"1\"/>",
            FeedDraw{"140105024", "54321"}},
           // an 11-digit issue is read by its last 9 digits, not cut into a wrong one
           {Feed::First, FirstFeed("20140105024", "1,2,3,4,5"), FeedDraw{"140105024", "12345"}},
           {Feed::Second, SecondFeed("20140105024", "1,2,3,4,5"), FeedDraw{"140105024", "12345"}},
           // only the first draw of a document counts
           {Feed::Second,
            SecondFeed("20140105024", "1,2,3,4,5") + SecondFeed("20140105023", "9,9,9,9,9"),
            FeedDraw{"140105024", "12345"}},
           // the last draw of a day, and the next day's first before the clock got there
           {Feed::First, FirstFeed("140105120", "1,2,3,4,5"), FeedDraw{"140105120", "12345"}},
           {Feed::Second, SecondFeed("20140106001", "1,2,3,4,5"), FeedDraw{"140106001", "12345"}},
       }) {
    // kNow, noon on 2014-01-05, bounds how far ahead a date may be, which is why the next day's
    // 001 is accepted.
    EXPECT_EQ(ParseFeedDraw(c.feed, c.body, kNow, lottery::Chongqing()), c.draw) << c.body;
  }
}

TEST(ParseFeedDrawTest, SkipsMalformedDrawsInsteadOfCorruptingRows) {
  struct Case {
    Feed feed;
    std::string body;
  };
  // The first feed needs a 9- or 11-digit issue and the second an 11-digit one; the code must be
  // exactly five digits, the sequence 001 to 120, and the date real and no later than the clock's
  // next day, so 20140230 fails as a date and 140107001 as two days ahead.
  for (const Case& c : std::vector<Case>{
           {Feed::First, ""},
           {Feed::First, "<html>504 Gateway Time-out</html>"},
           {Feed::First, FirstFeed("14010502", "1,2,3,4,5")},     // 8 digits
           {Feed::First, FirstFeed("1401050240", "1,2,3,4,5")},   // 10 digits
           {Feed::First, FirstFeed("140105024", "1,2,3,4")},      // four digits
           {Feed::First, FirstFeed("140105024", "1,2,3,4,5,6")},  // six digits
           {Feed::Second, ""},
           {Feed::Second, SecondFeed("140105024", "1,2,3,4,5")},    // 9-digit issue
           {Feed::Second, SecondFeed("2014010502x", "1,2,3,4,5")},  // not digits
           {Feed::Second, SecondFeed("20140105024", "1,2,3,4")},
           {Feed::Second, "<row expect=\"2014\" opentime=\""},  // too short
           // no draw of a day: sequence 000, past 120, or no date at all
           {Feed::First, FirstFeed("20991231999", "1,2,3,4,5")},
           {Feed::First, FirstFeed("140105000", "1,2,3,4,5")},
           {Feed::First, FirstFeed("140105121", "1,2,3,4,5")},
           {Feed::Second, SecondFeed("20140105999", "1,2,3,4,5")},
           {Feed::First, FirstFeed("141305024", "1,2,3,4,5")},
           {Feed::Second, SecondFeed("20140230024", "1,2,3,4,5")},
           // a date after the clock's next day
           {Feed::First, FirstFeed("140107001", "1,2,3,4,5")},
           {Feed::Second, SecondFeed("20991231001", "1,2,3,4,5")},
       }) {
    EXPECT_EQ(ParseFeedDraw(c.feed, c.body, kNow, lottery::Chongqing()), std::nullopt) << c.body;
  }
}

// The key 140105024 becomes the issue 20140105-024, and it is inserted only when its key is
// greater than the top row's.
TEST(FeedDrawToInsertTest, InsertsOnlyANewerDrawAboveAnExistingTop) {
  FeedDraw next{"140105024", "12345"};
  EXPECT_EQ(FeedDrawToInsert(next, "20140105-023"), (lottery::Draw{"20140105-024", "12345"}));
  EXPECT_EQ(FeedDrawToInsert(next, "20140105-024"), std::nullopt);  // the same draw
  EXPECT_EQ(FeedDrawToInsert(next, "20140105-025"), std::nullopt);  // older
  EXPECT_EQ(FeedDrawToInsert(next, ""), std::nullopt);              // no row 0
  // across midnight the key still grows
  EXPECT_EQ(FeedDrawToInsert({"140106001", "00000"}, "20140105-120"),
            (lottery::Draw{"20140106-001", "00000"}));
}

// FeedDrawAtOdds returns the feed's draw with its full issue only when that issue equals row
// zero's and the codes differ; the conflict test records exactly this case.
TEST(FeedDrawAtOddsTest, OnlyRowZerosIssueWithAnotherCodeIsAtOdds) {
  const lottery::Draw top{"20140105-024", "12345"};
  EXPECT_EQ(FeedDrawAtOdds({"140105024", "12346"}, top), (lottery::Draw{"20140105-024", "12346"}));
  EXPECT_EQ(FeedDrawAtOdds({"140105024", "12345"}, top), std::nullopt);  // they agree
  EXPECT_EQ(FeedDrawAtOdds({"140105023", "99999"}, top), std::nullopt);  // another draw
  EXPECT_EQ(FeedDrawAtOdds({"140105024", "99999"}, {}), std::nullopt);   // no row 0
}

// A bare window with no context, so ApplyFeedDraw is tested on the list alone.
class ApplyFeedDrawTest : public ::testing::Test {
 protected:
  // Appends, so the first row added is row 0, the top of the list.
  void AddRow(const std::string& issue, const std::string& code) {
    int row = window.InsertRow(kDrawList, -1);
    window.SetCell(kDrawList, row, 0, issue);
    window.SetCell(kDrawList, row, 1, code);
  }
  ui::MemoryWindow window;
};

// An issue equal to the top's is not inserted even with another code, and the top row keeps its
// code.
TEST_F(ApplyFeedDrawTest, EqualIssueInsertsNothing) {
  AddRow("20140105-023", "11111");
  EXPECT_FALSE(ApplyFeedDraw(window, lottery::Chongqing(), Feed::First,
                             FirstFeed("140105023", "2,2,2,2,2")));
  EXPECT_EQ(window.RowCount(kDrawList), 1);
  EXPECT_EQ(window.Cell(kDrawList, 0, 1), "11111");
}

// After feed 1 inserts 024, feed 2 naming the same draw finds it already on top and returns false.
TEST_F(ApplyFeedDrawTest, OneHigherInsertsAtTheTopAndTheSecondFeedThenNothing) {
  AddRow("20140105-023", "11111");
  AddRow("20140105-022", "00000");
  EXPECT_TRUE(ApplyFeedDraw(window, lottery::Chongqing(), Feed::First,
                            FirstFeed("140105024", "1,2,3,4,5")));
  EXPECT_FALSE(ApplyFeedDraw(window, lottery::Chongqing(), Feed::Second,
                             SecondFeed("20140105024", "1,2,3,4,5")));
  ASSERT_EQ(window.RowCount(kDrawList), 3);
  EXPECT_EQ(window.Cell(kDrawList, 0, 0), "20140105-024");
  EXPECT_EQ(window.Cell(kDrawList, 0, 1), "12345");
  EXPECT_EQ(window.Cell(kDrawList, 1, 0), "20140105-023");
}

// The second feed's 11-digit issue and comma-separated code become 20140105-024 and 90817.
TEST_F(ApplyFeedDrawTest, SecondFeedInsertsTheCodeWithoutCommas) {
  AddRow("20140105-023", "11111");
  EXPECT_TRUE(ApplyFeedDraw(window, lottery::Chongqing(), Feed::Second,
                            SecondFeed("20140105024", "9,0,8,1,7")));
  EXPECT_EQ(window.Cell(kDrawList, 0, 0), "20140105-024");
  EXPECT_EQ(window.Cell(kDrawList, 0, 1), "90817");
}

// Without a top row there is nothing to compare against, so neither feed inserts.
TEST_F(ApplyFeedDrawTest, NoRowZeroInsertsNothing) {
  EXPECT_FALSE(ApplyFeedDraw(window, lottery::Chongqing(), Feed::First,
                             FirstFeed("140105024", "1,2,3,4,5")));
  EXPECT_FALSE(ApplyFeedDraw(window, lottery::Chongqing(), Feed::Second,
                             SecondFeed("20140105024", "1,2,3,4,5")));
  EXPECT_EQ(window.RowCount(kDrawList), 0);
}

// Future or impossible issues are refused before the comparison; had one been inserted, its
// greater key would make the real 024 look older and block it.
TEST_F(ApplyFeedDrawTest, ADrawFromTheFutureCannotBlockTheRealNextDraw) {
  window.SetClock(kNow);
  AddRow("20140105-023", "11111");
  // 20991231999 is far ahead with sequence 999, 991231001 is a future date, and 140105777 has a
  // sequence past 120.
  for (auto feed : {FirstFeed("20991231999", "9,9,9,9,9"), FirstFeed("991231001", "9,9,9,9,9"),
                    FirstFeed("140105777", "9,9,9,9,9")}) {
    EXPECT_FALSE(ApplyFeedDraw(window, lottery::Chongqing(), Feed::First, feed)) << feed;
  }
  EXPECT_TRUE(ApplyFeedDraw(window, lottery::Chongqing(), Feed::Second,
                            SecondFeed("20140105024", "1,2,3,4,5")));
  ASSERT_EQ(window.RowCount(kDrawList), 2);
  EXPECT_EQ(window.Cell(kDrawList, 0, 0), "20140105-024");
}

// A three-digit code fails parsing, so the list keeps its one row.
TEST_F(ApplyFeedDrawTest, MalformedFeedDrawLeavesTheListAlone) {
  AddRow("20140105-023", "11111");
  EXPECT_FALSE(
      ApplyFeedDraw(window, lottery::Chongqing(), Feed::First, FirstFeed("140105024", "1,2,3")));
  EXPECT_EQ(window.RowCount(kDrawList), 1);
}

}  // namespace
}  // namespace draws
