#include "gui/line_chart_view.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "gui/qt_text.h"

namespace gui {
namespace {

const QColor kFrame(160, 163, 176);
const QColor kGrid(226, 228, 234);
const QColor kText(24, 24, 28);
// In-sample, out-of-sample, chance: the figure to beat in grey and dashed.
const QColor kSeriesColors[] = {QColor(40, 96, 200), QColor(214, 36, 36), QColor(120, 120, 120)};
constexpr Qt::PenStyle kSeriesStyles[] = {Qt::SolidLine, Qt::SolidLine, Qt::DashLine};

std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The y axis from a multiple of `step` below the lowest value to one above
// the highest, within 0 .. 100.
struct Scale {
  double low = 0;
  double high = 100;
  double step = 10;
};

Scale ScaleFor(double lowest, double highest) {
  if (lowest > highest) return {};
  const double span = std::max(highest - lowest, 1.0);
  const double step = span <= 5 ? 1 : span <= 12 ? 2 : span <= 30 ? 5 : span <= 60 ? 10 : 20;
  const double low = std::max(0.0, std::floor(lowest / step) * step);
  double high = std::min(100.0, std::ceil(highest / step) * step);
  if (high <= low) high = low + step;
  return {low, high, step};
}

}  // namespace

LineChartView::LineChartView(std::vector<ui::Column> columns, QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

trend::ChartRowBuffer& LineChartView::EditRows() {
  update();
  return rows_;
}

void LineChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics(font());
  const int line = metrics.height();
  const int series = std::max(0, static_cast<int>(columns_.size()) - 1);
  const int rows = rows_.Count();

  // Legend: a short stroke in each series' colour before its caption.
  int x = 8;
  const int legendY = 4 + line / 2;
  for (int s = 0; s < series; ++s) {
    painter.setPen(QPen(kSeriesColors[s % 3], 2, kSeriesStyles[s % 3]));
    painter.drawLine(x, legendY, x + 22, legendY);
    x += 26;
    painter.setPen(kText);
    const QString caption = Q(columns_[static_cast<std::size_t>(s) + 1].caption);
    painter.drawText(x, 4, metrics.horizontalAdvance(caption) + 2, line, Qt::AlignVCenter, caption);
    x += metrics.horizontalAdvance(caption) + 16;
  }

  double lowest = 100, highest = 0;
  for (int r = 0; r < rows; ++r) {
    for (int s = 1; s <= series; ++s) {
      if (auto v = Number(rows_.Cell(r, s))) {
        lowest = std::min(lowest, *v);
        highest = std::max(highest, *v);
      }
    }
  }
  const Scale scale = ScaleFor(lowest, highest);

  const int yLabelWidth = metrics.horizontalAdvance("100%") + 8;
  const QRect plot(yLabelWidth, line + 12, width() - yLabelWidth - 12,
                   height() - (line + 12) - (2 * line + 10));
  if (plot.width() < 20 || plot.height() < 20) return;
  const auto yOf = [&](double v) {
    return plot.bottom() - (v - scale.low) / (scale.high - scale.low) * plot.height();
  };
  const auto xOf = [&](int r) {
    return rows <= 1 ? plot.center().x()
                     : plot.left() + static_cast<double>(r) * plot.width() / (rows - 1);
  };

  // The y axis: a grid line and a percentage at every step.
  for (double v = scale.low; v <= scale.high + 1e-9; v += scale.step) {
    const int y = static_cast<int>(std::lround(yOf(v)));
    painter.setPen(kGrid);
    painter.drawLine(plot.left(), y, plot.right(), y);
    painter.setPen(kText);
    painter.drawText(0, y - line / 2, yLabelWidth - 6, line, Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(v, 'f', 0) + "%");
  }
  painter.setPen(kFrame);
  painter.drawRect(plot);

  // The x axis: the step labels, as many as fit without touching.
  if (rows > 0) {
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
      widest = std::max(widest, metrics.horizontalAdvance(Q(rows_.Cell(r, 0))));
    }
    const double room = rows <= 1 ? plot.width() : static_cast<double>(plot.width()) / (rows - 1);
    const int every = std::max(1, static_cast<int>(std::ceil((widest + 10) / std::max(room, 1.0))));
    painter.setPen(kText);
    for (int r = 0; r < rows; r += every) {
      const int cx = static_cast<int>(std::lround(xOf(r)));
      painter.drawLine(cx, plot.bottom(), cx, plot.bottom() + 3);
      painter.drawText(cx - widest / 2 - 5, plot.bottom() + 4, widest + 10, line, Qt::AlignCenter,
                       Q(rows_.Cell(r, 0)));
    }
  }
  if (!columns_.empty()) {
    painter.drawText(plot.left(), plot.bottom() + 4 + line, plot.width(), line, Qt::AlignCenter,
                     Q(columns_[0].caption));
  }

  // The lines, with a dot on each step while the steps are few.
  painter.setClipRect(plot.adjusted(-3, -3, 3, 3));
  for (int s = 1; s <= series; ++s) {
    QPen pen(kSeriesColors[(s - 1) % 3], 2, kSeriesStyles[(s - 1) % 3]);
    painter.setPen(pen);
    QPainterPath path;
    bool open = false;
    for (int r = 0; r < rows; ++r) {
      const auto v = Number(rows_.Cell(r, s));
      if (!v) {
        open = false;
        continue;
      }
      const QPointF point(xOf(r), yOf(*v));
      if (open) {
        path.lineTo(point);
      } else {
        path.moveTo(point);
      }
      open = true;
      if (rows <= 40) {
        painter.setBrush(pen.color());
        painter.drawEllipse(point, 2.5, 2.5);
        painter.setBrush(Qt::NoBrush);
      }
    }
    painter.drawPath(path);
  }
}

}  // namespace gui
