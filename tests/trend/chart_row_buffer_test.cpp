/*
 * Exercises ChartRowBuffer, a growable table of text cells with one ball mark per row, and the
 * TrendChart that its Chart() builds. Insert makes rows and returns their index, and SetCell and
 * SetMark write by row and column. Writes outside the rows are dropped, and reads there come back
 * empty or -1. Chart() cuts or pads each row to kColumnCount, treats the last four rows as the
 * summary band, and lists a ball column for each draw row before them.
 */
#include "trend/chart_row_buffer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace trend {
namespace {

using Cells = std::vector<std::string>;

// The cells of every row as the buffer reads them back, up to `columns`.
std::vector<Cells> Read(const ChartRowBuffer& buffer, int columns) {
  // Cell reads an empty string past a row's stored cells, so any column count can be asked for.
  std::vector<Cells> rows;
  for (int row = 0; row < buffer.Count(); ++row) {
    Cells cells;
    for (int column = 0; column < columns; ++column) cells.push_back(buffer.Cell(row, column));
    rows.push_back(cells);
  }
  return rows;
}

TEST(ChartRowBuffer, InsertPutsAnEmptyRowWithoutABallWhereAsked) {
  const struct {
    int position;
    int expectedRow;
    std::vector<Cells> expected;
  } cases[] = {
      {-1, 2, {{"a"}, {"b"}, {""}}}, {0, 0, {{""}, {"a"}, {"b"}}}, {1, 1, {{"a"}, {""}, {"b"}}},
      {2, 2, {{"a"}, {"b"}, {""}}},  {3, 2, {{"a"}, {"b"}, {""}}}, {-7, 2, {{"a"}, {"b"}, {""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.position));
    ChartRowBuffer buffer;
    // Insert's result addresses the row it made; "a" gets ball 3 and "b" gets ball 5.
    buffer.SetCell(buffer.Insert(-1), 0, "a");
    buffer.SetMark(0, 3);
    buffer.SetCell(buffer.Insert(-1), 0, "b");
    buffer.SetMark(1, 5);
    // A position from 0 to Count() inserts there and is returned. Anything negative or larger
    // appends, so 3 and -7 both land at row 2.
    EXPECT_EQ(buffer.Insert(c.position), c.expectedRow);
    EXPECT_EQ(Read(buffer, 1), c.expected);
    EXPECT_EQ(buffer.Mark(c.expectedRow), -1);
    // The other rows keep their balls.
    EXPECT_EQ(buffer.Mark(c.expectedRow == 0 ? 1 : 0), 3);
  }
}

TEST(ChartRowBuffer, CellsAndMarksOutOfRangeAreIgnoredAndReadEmpty) {
  ChartRowBuffer buffer;
  // With no rows yet, both writes land nowhere and add no row.
  buffer.SetCell(0, 0, "no row yet");
  buffer.SetMark(0, 4);
  EXPECT_EQ(buffer.Count(), 0);
  const int row = buffer.Insert(-1);
  buffer.SetCell(row, 3, "d");  // the row grows to the column
  // A negative column and a row past the end are both dropped, and neither adds a row.
  buffer.SetCell(row, -1, "x");
  buffer.SetCell(row + 1, 0, "x");
  buffer.SetMark(row + 1, 4);
  // Only column 3 holds text; the columns before it, and column 4 past the row's end, read empty.
  EXPECT_EQ(Read(buffer, 5), (std::vector<Cells>{{"", "", "", "d", ""}}));
  for (const auto& [r, column] : {std::pair{row, -1}, {row, 99}, {row + 1, 0}, {-1, 0}}) {
    EXPECT_EQ(buffer.Cell(r, column), "") << r << "," << column;
  }
  EXPECT_EQ(buffer.Mark(row + 1), -1);
  EXPECT_EQ(buffer.Mark(-1), -1);
}

TEST(ChartRowBuffer, AMarkKeepsItsColumnAndAnyNegativeButTheGapMarkReadsAsNone) {
  ChartRowBuffer buffer;
  const int row = buffer.Insert(-1);
  for (const auto& [column, expected] :
       {std::pair{7, 7}, {30, 30}, {0, 0}, {-5, -1}, {-1, -1}, {kGapMark, kGapMark}}) {
    buffer.SetMark(row, column);
    // 0, 7 and 30 are kept as written, while -5 and -1 read -1, so kGapMark is the one negative
    // value that survives.
    EXPECT_EQ(buffer.Mark(row), expected) << column;
  }
}

TEST(ChartRowBuffer, ClearLeavesNoRows) {
  ChartRowBuffer buffer;
  buffer.SetCell(buffer.Insert(-1), 0, "a");
  buffer.SetMark(0, 4);
  buffer.Clear();
  EXPECT_EQ(buffer.Count(), 0);
  EXPECT_EQ(buffer.Mark(0), -1);
  EXPECT_TRUE(buffer.Chart().rows.empty());
}

// Rows named by their first cell, each with a ball in `marks`.
ChartRowBuffer Buffer(const std::vector<Cells>& rows, const std::vector<int>& marks) {
  ChartRowBuffer buffer;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const int row = buffer.Insert(-1);
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      buffer.SetCell(row, static_cast<int>(c), rows[r][c]);
    }
    // marks[r] is read without a bound check, so marks must have at least as many entries as rows.
    buffer.SetMark(row, marks[r]);
  }
  return buffer;
}

TEST(ChartRowBuffer, TheLastFourRowsAreTheSummaryBandAndOnlyDrawRowsCarryBalls) {
  const struct {
    const char* name;
    std::vector<int> marks;
    std::vector<int> ballColumns;
  } cases[] = {
      {"no rows", {}, {}},
      {"fewer rows than the band", {2, 3, 4}, {}},
      {"just the band", {2, 3, 4, 5}, {}},
      {"two draw rows", {2, 11, 4, 5, 6, 7}, {2, 11}},
      {"balls outside the digits", {-1, 1, 12, 30, 9, 2, 3, 4, 5}, {-1, -1, -1, -1, 9}},
      {"a gap row", {4, kGapMark, 7, 2, 3, 4, 5}, {4, kGapMark, 7}},
  };
  // The last four rows are the band, and each row before them gets one ballColumns entry, so four
  // rows or fewer give none. Marks off the digit columns become -1 (1, 12 and 30 drop while 9
  // stays), and kGapMark passes through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Cells> rows;
    for (std::size_t r = 0; r < c.marks.size(); ++r) rows.push_back({std::to_string(r)});
    const TrendChart chart = Buffer(rows, c.marks).Chart();
    EXPECT_EQ(chart.ballColumns, c.ballColumns);
    EXPECT_EQ(chart.DrawRowCount(), static_cast<int>(c.ballColumns.size()));
    ASSERT_EQ(chart.rows.size(), c.marks.size());
    for (std::size_t r = 0; r < chart.rows.size(); ++r) {
      // Each row's first cell is its index, so this shows that Chart keeps the rows in order, band
      // included.
      EXPECT_EQ(chart.rows[r][kIssueColumn], std::to_string(r));
    }
  }
}

TEST(ChartRowBuffer, EveryRowOfTheChartHasAllColumns) {
  Cells tooLong(kColumnCount + 3, "x");
  tooLong[kParityColumn] = "单";
  const ChartRowBuffer buffer =
      Buffer({{"20240301-001", "12345", "1"}, {}, tooLong, {"出现次数"}, {}, {}, {}},
             {4, -1, 5, -1, -1, -1, -1});
  // In the chart, the overlong row loses its extra cells and empty rows become blank cells. Row 0,
  // given three cells, reads empty from its size column on.
  const TrendChart chart = buffer.Chart();
  for (const Cells& row : chart.rows) EXPECT_EQ(row.size(), static_cast<std::size_t>(kColumnCount));
  EXPECT_EQ(chart.rows[0][kFirstDigitColumn], "1");
  EXPECT_EQ(chart.rows[0][kSizeColumn], "");
  EXPECT_EQ(chart.rows[2][kParityColumn], "单");
  EXPECT_EQ(chart.rows[3][kIssueColumn], "出现次数");
  // Rows 0 to 2 are the draw rows before the four-row band, which gives three entries, the -1 of
  // row 1 included.
  EXPECT_EQ(chart.ballColumns, (std::vector<int>{4, -1, 5}));
  // What the program wrote reads back unchanged.
  EXPECT_EQ(buffer.Cell(2, kColumnCount + 2), "x");
}

TEST(TrendChartLayout, CaptionsNameEveryColumnAndTheDigitsAreTheTenInTheMiddle) {
  const std::vector<std::string>& captions = TrendColumnCaptions();
  ASSERT_EQ(captions.size(), static_cast<std::size_t>(kColumnCount));
  EXPECT_EQ(captions[kIssueColumn], "期号");
  EXPECT_EQ(captions[kCodeColumn], "奖号");
  EXPECT_EQ(captions[kSizeColumn], "大小");
  EXPECT_EQ(captions[kParityColumn], "单双");
  // The loop runs one column past each end, so IsDigitColumn must be false at -1 and at
  // kColumnCount. Each digit column is captioned by its digit, starting with "0" at
  // kFirstDigitColumn.
  for (int column = -1; column <= kColumnCount; ++column) {
    const bool digit = column >= kFirstDigitColumn && column < kFirstDigitColumn + 10;
    EXPECT_EQ(IsDigitColumn(column), digit) << column;
    if (digit) {
      EXPECT_EQ(captions[column], std::to_string(column - kFirstDigitColumn));
    }
  }
}

}  // namespace
}  // namespace trend
