#include "stats/family_adjustment.h"

#include <cmath>

namespace stats {

double SidakAdjusted(double smallest, std::int64_t family) {
  if (family <= 0 || !(smallest > 0)) return 0;
  if (!(smallest < 1)) return 1;
  // In logs: (1 - 1e-12)^6000 written out loses the very digits it is about.
  return -std::expm1(static_cast<double>(family) * std::log1p(-smallest));
}

}  // namespace stats
