#pragma once

#include "lottery/lottery.h"
#include "trend/trend_chart_layout.h"

namespace trend {

// The chart with a gap row before each draw row whose issue is not the
// schedule's next after the one above it: "缺 N 期" in the issue column, the
// count of issues the schedule expects between them, and kGapMark. Rows whose
// issue cannot be read are taken as they stand.
TrendChart WithGapRows(const TrendChart& chart, const lottery::Lottery& lottery);

}  // namespace trend
