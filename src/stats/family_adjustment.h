#pragma once

#include <cstdint>

namespace stats {

// The chance that the best of `family` independent tests comes out with a
// tail of `smallest` or less by luck alone: 1 - (1 - smallest)^family
// (Šidák). 0 for an empty family; a tail outside [0, 1] counts as the nearer
// end.
double SidakAdjusted(double smallest, std::int64_t family);

}  // namespace stats
