/*
 * Tests that a trend chart view, written row by row through the fixture's view, draws what it
 * holds, by rendering it offscreen, grabbing a picture and counting pixels of the ball, summary
 * and gap colours inside single cells. Show fills the view's row buffer, lets queued events run,
 * shows the view and returns its picture. CellInPicture reads positions from that same view, so it
 * is only meaningful after Show. Changes made through EditRows reach Chart only once events are
 * processed.
 */
#include "gui/trend_chart_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "gui/fonts_and_theme.h"
#include "lottery/lottery.h"
#include "trend/chart_row_buffer.h"
#include "trend/gap_rows.h"
#include "trend/trend_chart.h"

namespace gui {
namespace {

// The page of 高级选择夹_总 (694 × 621) inside its tab bar and frame.
constexpr int kPageWidth = 690;
constexpr int kPageHeight = 594;

// A fixed seed gives every run the same codes, five digits of 0 to 9 each. The number after the
// dash counts 1 to 120 and then the two-digit part before it goes up by one, so i = 125 gives day
// part 02 and number 006.
std::vector<lottery::Draw> SampleArchive(int count) {
  std::mt19937 random(2024);
  std::vector<lottery::Draw> archive;
  for (int i = 0; i < count; ++i) {
    char issue[32];
    std::snprintf(issue, sizeof issue, "202403%02d-%03d", 1 + i / 120, 1 + i % 120);
    std::string code;
    for (int k = 0; k < 5; ++k) code.push_back(static_cast<char>('0' + random() % 10));
    archive.push_back({issue, code});
  }
  return archive;
}

// Pixels near white inside the circle of a ball centred in `cell`.
int CountLightPixelsInBall(const QImage& image, const QRect& cell) {
  const QPointF centre = QRectF(cell).center();
  // Matches the ball diameter the tests use (the smaller side minus 3), less one more pixel so the
  // ball's rim is not counted: a 20×18 cell gives (18 − 3) / 2 − 1 = 6.5.
  const double radius = (std::min(cell.width(), cell.height()) - 3) / 2.0 - 1;
  int count = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) {
      // Each pixel is measured from its centre, hence the half-pixel shift.
      const QPointF offset = QPointF(x + 0.5, y + 0.5) - centre;
      const QColor pixel = image.pixelColor(x, y);
      if (QPointF::dotProduct(offset, offset) < radius * radius && pixel.red() > 200 &&
          pixel.green() > 200 && pixel.blue() > 200) {
        ++count;
      }
    }
  }
  return count;
}

int CountPixels(const QImage& image, const QRect& area, QRgb colour) {
  int count = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      // Only RGB is compared; the alpha byte is masked off on both sides.
      if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++count;
    }
  }
  return count;
}

class TrendChartViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) {
      // Zero as the last argument keeps a platform already chosen in the environment.
      setenv("QT_QPA_PLATFORM", "offscreen", 0);
      static int argc = 1;
      static char name[] = "trend_chart_view_test";
      static char* argv[] = {name, nullptr};
      auto* application = new QApplication(argc, argv);
      InstallFontSubstitutes();
      ApplySilverTheme(*application);
    }
  }

  // The chart written into the view row by row, as the window's handlers
  // write it, shown at the page's size in the font of the form's list views.
  QImage Show(const trend::TrendChart& chart, QSize size = {kPageWidth, kPageHeight}) {
    view.setFont(FormFont({"微软雅黑", 14}));
    view.resize(size);
    // Cleared first because every test that calls Show more than once writes into the same view.
    trend::ChartRowBuffer& rows = view.EditRows();
    rows.Clear();
    for (std::size_t r = 0; r < chart.rows.size(); ++r) {
      const int row = rows.Insert(-1);
      for (std::size_t c = 0; c < chart.rows[r].size(); ++c) {
        rows.SetCell(row, static_cast<int>(c), chart.rows[r][c]);
      }
      // Only rows with an entry in ballColumns get a mark; the chart's summary rows past that list
      // get none.
      if (r < chart.ballColumns.size()) rows.SetMark(row, chart.ballColumns[r]);
    }
    // Lets the view take up the written rows before it is shown and grabbed.
    QCoreApplication::processEvents();
    view.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    return view.grab().toImage();
  }

  // A cell of the chart in the grabbed picture.
  QRect CellInPicture(int row, int column) const {
    // CellRect is in viewport coordinates; adding the viewport's offset inside the view puts it in
    // the grabbed picture's coordinates.
    return view.CellRect(row, column).translated(view.viewport()->mapTo(&view, QPoint(0, 0)));
  }

  TrendChartView view;
};

TEST_F(TrendChartViewTest, NewestRowsShowTheirBallsAtThePageSize) {
  const QImage picture = Show(trend::BuildTrendChart(SampleArchive(300), 4, 50));
  const char* keep = std::getenv("LANZHOU_TREND_PNG");
  // LANZHOU_TREND_PNG picks where the picture is kept for inspection.
  picture.save(keep != nullptr ? keep : "/tmp/trend.png");

  const trend::TrendChart& chart = view.Chart();
  const int newest = chart.DrawRowCount() - 1;
  // The viewport in picture coordinates, shifted by the same offset CellInPicture adds.
  const QRect viewport = view.viewport()->rect().translated(CellInPicture(0, 0).topLeft() -
                                                            view.CellRect(0, 0).topLeft());
  // The five newest draw rows, which must be in sight because the view scrolls to the end.
  for (int row = newest; row > newest - 5; --row) {
    SCOPED_TRACE("draw row " + std::to_string(row));
    const int ball = chart.ballColumns[row];
    const QRect cell = CellInPicture(row, ball);
    ASSERT_TRUE(viewport.contains(cell));
    const int diameter = std::min(cell.width(), cell.height()) - 3;
    // The ball fills most of its circle; its digit is written in white.
    EXPECT_GT(CountPixels(picture, cell, kTrendBallColor), diameter * diameter / 2);
    EXPECT_GT(CountLightPixelsInBall(picture, cell), 4);
    // No other digit of the row is a ball.
    for (int column = trend::kFirstDigitColumn; column < trend::kSizeColumn; ++column) {
      if (column != ball) {
        EXPECT_EQ(CountPixels(picture, CellInPicture(row, column), kTrendBallColor), 0) << column;
      }
    }
  }
  // Scrolled to the end: the oldest rows lie above the view, the band right below the newest.
  EXPECT_LT(view.CellRect(0, 0).top(), 0);
  // The summary band follows the newest draw row with no gap between them.
  EXPECT_EQ(view.CellRect(newest + 1, 0).top(), view.CellRect(newest, 0).bottom() + 1);
  // Rows from DrawRowCount on are summary rows, each expected to be mostly summary colour.
  for (int row = newest + 1; row < static_cast<int>(chart.rows.size()); ++row) {
    const QRect cell = CellInPicture(row, trend::kSizeColumn);
    ASSERT_TRUE(viewport.contains(cell)) << row;
    EXPECT_GT(CountPixels(picture, cell, kTrendSummaryColor), cell.width() * cell.height() / 2)
        << row;
  }
}

TEST_F(TrendChartViewTest, EmptyArchiveShowsTheSummaryBandUnderTheHeader) {
  const QImage picture = Show(trend::BuildTrendChart({}, 4, 50));
  EXPECT_EQ(CountPixels(picture, picture.rect(), kTrendBallColor), 0);
  const QRect first = CellInPicture(0, trend::kSizeColumn);
  // Near the top of the picture, just under the header, because there are no draw rows above it.
  EXPECT_LT(first.top(), 40);
  EXPECT_GT(CountPixels(picture, first, kTrendSummaryColor), first.width() * first.height() / 2);
}

TEST_F(TrendChartViewTest, ASmallViewStillScrollsToTheNewestBall) {
  const QImage picture = Show(trend::BuildTrendChart(SampleArchive(300), 0, 200), {360, 260});
  const trend::TrendChart& chart = view.Chart();
  const int newest = chart.DrawRowCount() - 1;
  const QRect cell = CellInPicture(newest, chart.ballColumns[newest]);
  EXPECT_GT(CountPixels(picture, cell, kTrendBallColor), 0);
  EXPECT_GT(view.CellRect(newest, 0).top(), view.CellRect(0, 0).top());
  // The chart is taller than the 260-pixel view, so it has to scroll, yet the newest ball still
  // shows.
  EXPECT_GT(view.verticalScrollBar()->maximum(), 0);
}

TEST_F(TrendChartViewTest, ARaggedChartShowsWhatItHolds) {
  trend::TrendChart chart = trend::BuildTrendChart({}, 4, 0);
  chart.rows.insert(chart.rows.begin(),
                    {{"20240301-001", "12345", "1", "2", "3", "4", "5", "1"}, {"20240301-002"}});
  // Three marks for two draw rows, one of them (30) outside the columns; the view is expected to
  // keep only {7, −1}.
  chart.ballColumns = {7, 30, 4};
  const QImage picture = Show(chart);
  EXPECT_EQ(view.Chart().ballColumns, (std::vector<int>{7, -1}));
  // Short rows are padded to the full column count.
  for (const auto& row : view.Chart().rows) EXPECT_EQ(row.size(), trend::kColumnCount);
  EXPECT_GT(CountPixels(picture, CellInPicture(0, 7), kTrendBallColor), 0);
  EXPECT_EQ(CountPixels(picture, CellInPicture(1, 4), kTrendBallColor), 0);
}

TEST_F(TrendChartViewTest, TheViewDrawsOnlyTheRowsItIsGiven) {
  const QImage before = Show(trend::BuildTrendChart(SampleArchive(300), 4, 50));
  EXPECT_GT(CountPixels(before, before.rect(), kTrendSummaryColor), 0);
  view.EditRows().Clear();
  // Clear alone does not reach the drawn chart; it still holds its 54 rows until events run.
  EXPECT_EQ(view.Chart().rows.size(), 54u) << "the picture waits for the handler to finish";
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.Chart().rows.empty());
  const QImage picture = view.grab().toImage();
  EXPECT_EQ(CountPixels(picture, picture.rect(), kTrendBallColor), 0);
  EXPECT_EQ(CountPixels(picture, picture.rect(), kTrendSummaryColor), 0);
}

TEST_F(TrendChartViewTest, AGapRowIsABandWithoutBallOrTrendLine) {
  std::vector<lottery::Draw> archive = SampleArchive(40);
  // Indices 20 to 29 go, so the draw before the gap is at index 19 and the next one is at index
  // 20.
  archive.erase(archive.begin() + 20, archive.begin() + 30);  // 021 to 030 missing
  const QImage picture =
      Show(trend::WithGapRows(trend::BuildTrendChart(archive, 4, 30), lottery::Chongqing()));
  const trend::TrendChart& chart = view.Chart();
  // The 30 remaining draws plus one gap row placed at index 20.
  ASSERT_EQ(chart.DrawRowCount(), 31);
  ASSERT_EQ(chart.ballColumns[20], trend::kGapMark);
  EXPECT_EQ(chart.rows[20][trend::kIssueColumn], "缺 10 期");
  // Every column from the code column on is filled with the gap colour and shows no ball.
  for (int column = trend::kCodeColumn; column < trend::kColumnCount; ++column) {
    const QRect cell = CellInPicture(20, column);
    EXPECT_GT(CountPixels(picture, cell, kTrendGapColor), cell.width() * cell.height() / 2)
        << column;
    EXPECT_EQ(CountPixels(picture, cell, kTrendBallColor), 0) << column;
  }
  // The rows around it are no gap.
  for (int row : {19, 21}) {
    EXPECT_EQ(CountPixels(picture, CellInPicture(row, trend::kSizeColumn), kTrendGapColor), 0);
  }
}

TEST_F(TrendChartViewTest, ANewViewHasNoRows) {
  // The row buffer and the chart of a new view are both empty.
  EXPECT_EQ(view.Rows().Count(), 0);
  EXPECT_TRUE(view.Chart().rows.empty());
  EXPECT_EQ(view.Chart().DrawRowCount(), 0);
}

}  // namespace
}  // namespace gui
