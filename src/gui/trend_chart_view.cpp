/*
 * Draws a scrollable trend grid: a fixed header, draw rows that scroll, a summary band below them,
 * and per row a ball in one column joined to the next row's ball by a trend line. Callers change
 * rows_ through EditRows, which queues one ShowRows on the event loop; ShowRows copies
 * rows_.Chart() into chart_, lays out again and repaints. Relayout turns font metrics and viewport
 * size into columnEdges_, rowHeight_ and scroll ranges. CellRect maps a row and column to viewport
 * pixels from those values, and every paint step relies on it.
 */
#include "gui/trend_chart_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "gui/qt_text.h"

namespace gui {
namespace {

constexpr int kCellPadding = 8;  // left and right of the widest text, together
const QColor kShadedRow(242, 244, 249);
const QColor kGrid(219, 222, 230);
const QColor kGroupLine(160, 163, 176);
const QColor kHeaderFace(222, 223, 230);
const QColor kText(24, 24, 28);
const QColor kOmissionText(124, 126, 134);
const QColor kSummaryText(0, 84, 170);
const QColor kTrendLine(226, 96, 96);
const QColor kGapText(178, 34, 34);

// Takes the font by value and returns a bold copy, so the widget's own font stays plain.
QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

}  // namespace

TrendChartView::TrendChartView(QWidget* parent) : QAbstractScrollArea(parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Base);
  // Run once here so columnEdges_ already holds an edge for every column before any paint or
  // CellRect; with no rows yet, only the captions set the widths.
  Relayout();
}

trend::ChartRowBuffer& TrendChartView::EditRows() {
  // Many edits in one pass of the event loop lead to a single ShowRows, because showPending_ stops
  // further queueing until it runs. Until then chart_ still holds the previous snapshot.
  if (!showPending_) {
    showPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { ShowRows(); }, Qt::QueuedConnection);
  }
  return rows_;
}

void TrendChartView::ShowRows() {
  // Cleared first, so edits made after this point queue a fresh show.
  showPending_ = false;
  chart_ = rows_.Chart();
  Relayout();
  // Jumps to the newest row, which is the last one.
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
  viewport()->update();
}

void TrendChartView::Relayout() {
  const QFontMetrics plain(font());
  const QFontMetrics bold(Bold(font()));
  // Leaves 8 pixels of room around the text height.
  rowHeight_ = plain.height() + 8;

  // Every column fits its widest text; digit columns share one width so the
  // grid stays even, and are never narrower than a ball.
  const std::vector<std::string>& captions = trend::TrendColumnCaptions();
  std::vector<int> widths(trend::kColumnCount, 0);
  for (int column = 0; column < trend::kColumnCount; ++column) {
    widths[column] = bold.horizontalAdvance(Q(captions[column]));
  }
  for (std::size_t row = 0; row < chart_.rows.size(); ++row) {
    // Rows from DrawRowCount() on are summary rows, whose issue cell PaintSummary draws bold, so
    // it is measured bold.
    const bool summary = static_cast<int>(row) >= chart_.DrawRowCount();
    for (int column = 0; column < trend::kColumnCount; ++column) {
      const QString text = Q(chart_.rows[row][column]);
      const int width = summary && column == trend::kIssueColumn ? bold.horizontalAdvance(text)
                                                                 : plain.horizontalAdvance(text);
      widths[column] = std::max(widths[column], width);
    }
  }
  // After padding, a digit column is at least rowHeight_ + 4 wide, which is more than the ball's
  // diameter (the cell's smaller side less 3). For example, a row height of 24 gives at least 28.
  int digitWidth = rowHeight_ + 4 - kCellPadding;
  for (int column = trend::kFirstDigitColumn; column < trend::kSizeColumn; ++column) {
    digitWidth = std::max(digitWidth, widths[column]);
  }
  int total = 0;
  for (int column = 0; column < trend::kColumnCount; ++column) {
    widths[column] = (trend::IsDigitColumn(column) ? digitWidth : widths[column]) + kCellPadding;
    total += widths[column];
  }

  // Spare width goes to every column alike, the rest of it to the first.
  const int spare = std::max(0, viewport()->width() - total);
  columnEdges_.assign(1, 0);
  for (int column = 0; column < trend::kColumnCount; ++column) {
    // Each column gets an equal share, and the first also takes the remainder. For example, 23
    // spare pixels over 10 columns give 2 to each and 3 more to the first.
    int width = widths[column] + spare / trend::kColumnCount;
    if (column == 0) width += spare % trend::kColumnCount;
    columnEdges_.push_back(columnEdges_.back() + width);
  }

  // The range is how far the columns overrun the viewport, and 0 when they fit.
  horizontalScrollBar()->setRange(0, std::max(0, columnEdges_.back() - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setSingleStep(ColumnWidth(trend::kFirstDigitColumn));
  const int shownHeight = SummaryTop() - HeaderHeight();
  QScrollBar* vertical = verticalScrollBar();
  // Read before the range changes, so a view that showed the newest row keeps following it after a
  // resize or new rows, while a view scrolled up stays put.
  const bool atEnd = vertical->value() == vertical->maximum();
  // Only the draw rows scroll, through the space between the header and the summary band.
  vertical->setRange(0, std::max(0, DrawRowsHeight() - shownHeight));
  vertical->setPageStep(std::max(rowHeight_, shownHeight));
  vertical->setSingleStep(rowHeight_);
  if (atEnd) vertical->setValue(vertical->maximum());
}

int TrendChartView::ColumnWidth(int column) const {
  return columnEdges_[column + 1] - columnEdges_[column];
}

int TrendChartView::HeaderHeight() const { return rowHeight_ + 2; }

int TrendChartView::DrawRowsHeight() const { return chart_.DrawRowCount() * rowHeight_; }

// Right below the newest row while the rows fit, at the bottom once they scroll.
int TrendChartView::SummaryTop() const {
  const int summaryHeight = trend::kSummaryRowCount * rowHeight_;
  // The band is held to the bottom of the viewport but never rises above the header.
  const int bottom = std::max(HeaderHeight(), viewport()->height() - summaryHeight);
  // For example, a 26-pixel header, three 24-pixel rows and two summary rows in a 400-pixel
  // viewport give min(98, 352) = 98, directly under the rows.
  return std::min(HeaderHeight() + DrawRowsHeight(), bottom);
}

QRect TrendChartView::CellRect(int row, int column) const {
  const int left = columnEdges_[column] - horizontalScrollBar()->value();
  // Summary rows ignore the vertical scroll and move only sideways.
  const int top = row < chart_.DrawRowCount()
                      ? HeaderHeight() + row * rowHeight_ - verticalScrollBar()->value()
                      : SummaryTop() + (row - chart_.DrawRowCount()) * rowHeight_;
  return {left, top, ColumnWidth(column), rowHeight_};
}

void TrendChartView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A new width changes the spare space, and a new height changes the shown height and scroll
  // range.
  Relayout();
}

void TrendChartView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    Relayout();
    viewport()->update();
  }
}

void TrendChartView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));

  const int scrolled = verticalScrollBar()->value();
  const int shownHeight = SummaryTop() - HeaderHeight();
  // Skipped when there are no draw rows or the summary leaves no room between header and band.
  if (chart_.DrawRowCount() > 0 && shownHeight > 0) {
    // For example, scrolled 50, row height 24 and shown height 100 give first 2 and last 149 / 24
    // = 6, capped at the last draw row.
    const int first = scrolled / rowHeight_;
    const int last = std::min(chart_.DrawRowCount() - 1, (scrolled + shownHeight - 1) / rowHeight_);
    painter.save();
    // The clip keeps half-scrolled rows and the trend line from spilling onto the header or
    // summary.
    painter.setClipRect(0, HeaderHeight(), viewport()->width(), shownHeight);
    PaintRowShading(painter, first, last);
    PaintTrendLine(painter, first, last);
    PaintRowTexts(painter, first, last);
    PaintBalls(painter, first, last);
    painter.restore();
  }
  // Painted after the clipped rows so the fixed parts cover anything scrolled beneath them.
  PaintSummary(painter);
  PaintHeader(painter);
  PaintGroupSeparators(painter);
}

void TrendChartView::PaintRowShading(QPainter& painter, int first, int last) const {
  for (int row = first; row <= last; ++row) {
    const QRect line = CellRect(row, 0).united(CellRect(row, trend::kColumnCount - 1));
    // A gap row is filled with the gap colour in place of the alternating shade.
    if (chart_.ballColumns[row] == trend::kGapMark) {
      painter.fillRect(line, QColor(kTrendGapColor));
    } else if (row % 2 == 1) {
      painter.fillRect(line, kShadedRow);
    }
    painter.setPen(kGrid);
    for (int column = 0; column < trend::kColumnCount; ++column) {
      const QRect cell = CellRect(row, column);
      painter.drawLine(cell.topRight(), cell.bottomRight());
    }
    painter.drawLine(line.bottomLeft(), line.bottomRight());
  }
}

// Over the trend line, so the figures it crosses stay legible.
void TrendChartView::PaintRowTexts(QPainter& painter, int first, int last) const {
  for (int row = first; row <= last; ++row) {
    const bool gap = chart_.ballColumns[row] == trend::kGapMark;
    for (int column = 0; column < trend::kColumnCount; ++column) {
      // The ball column's text is skipped here; PaintBalls writes it in white on the ball.
      if (column == chart_.ballColumns[row]) continue;
      painter.setPen(gap ? kGapText : trend::IsDigitColumn(column) ? kOmissionText : kText);
      painter.drawText(CellRect(row, column), Qt::AlignCenter, Q(chart_.rows[row][column]));
    }
  }
}

// The line runs from one row before the first shown to the last, so it
// enters the view from above when the rows are scrolled.
void TrendChartView::PaintTrendLine(QPainter& painter, int first, int last) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kTrendLine, 1.6));
  for (int row = std::max(0, first - 1); row < last; ++row) {
    const int from = chart_.ballColumns[row];
    const int to = chart_.ballColumns[row + 1];
    // A negative column at either end leaves that segment out.
    if (from >= 0 && to >= 0) {
      painter.drawLine(QRectF(CellRect(row, from)).center(),
                       QRectF(CellRect(row + 1, to)).center());
    }
  }
  painter.restore();
}

void TrendChartView::PaintBalls(QPainter& painter, int first, int last) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(Bold(font()));
  for (int row = first; row <= last; ++row) {
    const int column = chart_.ballColumns[row];
    if (column < 0) continue;
    const QRectF cell = CellRect(row, column);
    // The ball is 3 pixels smaller than the cell's shorter side, centred in the cell.
    const qreal diameter = std::min(cell.width(), cell.height()) - 3;
    QRectF ball(0, 0, diameter, diameter);
    ball.moveCenter(cell.center());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kTrendBallColor));
    painter.drawEllipse(ball);
    painter.setPen(Qt::white);
    painter.drawText(ball, Qt::AlignCenter, Q(chart_.rows[row][column]));
  }
  painter.restore();
}

void TrendChartView::PaintSummary(QPainter& painter) const {
  const int rows = static_cast<int>(chart_.rows.size());
  // Summary rows follow the draw rows in chart_.rows.
  for (int row = chart_.DrawRowCount(); row < rows; ++row) {
    const QRect line = CellRect(row, 0).united(CellRect(row, trend::kColumnCount - 1));
    painter.fillRect(line, QColor(kTrendSummaryColor));
    for (int column = 0; column < trend::kColumnCount; ++column) {
      const QRect cell = CellRect(row, column);
      painter.setFont(column == trend::kIssueColumn ? Bold(font()) : font());
      painter.setPen(column == trend::kIssueColumn ? kText : kSummaryText);
      painter.drawText(cell, Qt::AlignCenter, Q(chart_.rows[row][column]));
      painter.setPen(kGrid.darker(110));
      painter.drawLine(cell.topRight(), cell.bottomRight());
    }
    painter.drawLine(line.bottomLeft(), line.bottomRight());
  }
  painter.setFont(font());
  // A firm line sets the band apart from the draw rows.
  const QRect band = CellRect(chart_.DrawRowCount(), 0);
  painter.setPen(QPen(kGroupLine, 2));
  painter.drawLine(0, band.top(), viewport()->width(), band.top());
}

void TrendChartView::PaintHeader(QPainter& painter) const {
  const int scrolledLeft = horizontalScrollBar()->value();
  // The header is painted over the rows after they are drawn, so it stays fixed while they scroll
  // beneath it.
  painter.fillRect(0, 0, viewport()->width(), HeaderHeight(), kHeaderFace);
  painter.setFont(Bold(font()));
  const std::vector<std::string>& captions = trend::TrendColumnCaptions();
  for (int column = 0; column < trend::kColumnCount; ++column) {
    const QRect cell(columnEdges_[column] - scrolledLeft, 0, ColumnWidth(column), HeaderHeight());
    painter.setPen(kText);
    painter.drawText(cell, Qt::AlignCenter, Q(captions[column]));
    painter.setPen(kGroupLine);
    painter.drawLine(cell.right(), 4, cell.right(), cell.bottom() - 4);
  }
  painter.setFont(font());
  painter.setPen(kGroupLine);
  painter.drawLine(0, HeaderHeight() - 1, viewport()->width(), HeaderHeight() - 1);
}

// Firm lines between the issue and code, the digits, and the forms.
void TrendChartView::PaintGroupSeparators(QPainter& painter) const {
  const int scrolledLeft = horizontalScrollBar()->value();
  const int bottom = CellRect(static_cast<int>(chart_.rows.size()) - 1, 0).bottom();
  painter.setPen(kGroupLine);
  for (int column : {trend::kFirstDigitColumn, trend::kSizeColumn}) {
    // Moved back one pixel so the line sits on the right border of the column before.
    const int x = columnEdges_[column] - scrolledLeft - 1;
    painter.drawLine(x, 0, x, bottom);
  }
}

}  // namespace gui
