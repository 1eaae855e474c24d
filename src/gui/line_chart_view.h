#pragma once

#include <QWidget>
#include <vector>

#include "trend/chart_row_buffer.h"
#include "ui/form.h"

namespace gui {

// A picture of a few series over steps: each row is a step, its first cell
// the step's label on the x axis, each further cell a percentage of the
// series named by that column's caption. One line per series, a legend on
// top, the percentages on the y axis. Cells that are no number leave a gap.
class LineChartView : public QWidget {
  Q_OBJECT

 public:
  LineChartView(std::vector<ui::Column> columns, QWidget* parent = nullptr);

  const trend::ChartRowBuffer& Rows() const { return rows_; }
  // The rows to change; the picture follows.
  trend::ChartRowBuffer& EditRows();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const std::vector<ui::Column> columns_;
  trend::ChartRowBuffer rows_;
};

}  // namespace gui
