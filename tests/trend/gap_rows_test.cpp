/*
 * Checks WithGapRows, which returns a TrendChart with a note row inserted before each draw that
 * does not directly follow the one before it. Following is judged by the issue numbers under the
 * lottery::Chongqing() schedule, and each note row gets kGapMark as its ball. Draw rows and the
 * summary band come through unchanged, and charts with nothing to mark come back the same.
 */
#include "trend/gap_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lottery/lottery.h"
#include "trend/trend_chart.h"

namespace trend {
namespace {

std::vector<lottery::Draw> Draws(const std::vector<std::string>& issues) {
  std::vector<lottery::Draw> draws;
  // Every draw has the same code, so every draw row carries the same ball.
  for (const std::string& issue : issues) draws.push_back({issue, "13579"});
  return draws;
}

std::vector<std::string> IssueCells(const TrendChart& chart) {
  std::vector<std::string> cells;
  for (const auto& row : chart.rows) cells.push_back(row[kIssueColumn]);
  return cells;
}

TEST(GapRows, ARowSaysHowManyDrawsAreMissingBeforeEachDrawThatDoesNotFollowItsNeighbour) {
  // 030 to 047 of the 11th missing; 120 of the 11th runs on into 001 of the 12th.
  const std::vector<lottery::Draw> draws =
      Draws({"20261211-028", "20261211-029", "20261211-048", "20261211-119", "20261211-120",
             "20261212-001", "20261212-003"});
  const TrendChart plain = BuildTrendChart(draws, 4, 7);
  const TrendChart marked = WithGapRows(plain, lottery::Chongqing());

  // 029 to 048 leaves 18 out, 048 to 119 leaves 70 (049 to 118), and 001 to 003 leaves one, each
  // giving one note row.
  EXPECT_EQ(IssueCells(marked),
            (std::vector<std::string>{"20261211-028", "20261211-029", "缺 18 期", "20261211-048",
                                      "缺 70 期", "20261211-119", "20261211-120", "20261212-001",
                                      "缺 1 期", "20261212-003", "出现次数", "平均遗漏", "最大遗漏",
                                      "最大连出"}));
  const int ball = kFirstDigitColumn + 9;
  EXPECT_EQ(marked.ballColumns, (std::vector<int>{ball, ball, kGapMark, ball, kGapMark, ball, ball,
                                                  ball, kGapMark, ball}));
  // A gap row carries nothing but its note.
  for (int column = 1; column < kColumnCount; ++column) EXPECT_EQ(marked.rows[2][column], "");
  // The draw rows and the summary stay as they were.
  EXPECT_EQ(marked.rows[3], plain.rows[2]);
  EXPECT_EQ(marked.rows.back(), plain.rows.back());
}

TEST(GapRows, FollowingDrawsAndUnreadableIssuesGetNoGapRow) {
  for (const auto& issues : std::vector<std::vector<std::string>>{
           {},
           {"20261211-050"},
           {"20261211-050", "20261211-051", "20261211-052"},
           {"20261211-050", "damaged", "20261211-051"},
       }) {
    const TrendChart plain = BuildTrendChart(Draws(issues), 0, 10);
    // An unreadable issue such as "damaged" adds no gap row on either side of it. Empty and
    // single-draw charts come back row for row the same.
    EXPECT_EQ(WithGapRows(plain, lottery::Chongqing()).rows, plain.rows) << issues.size();
  }
}

}  // namespace
}  // namespace trend
