#pragma once

#include <string>

namespace stats {

// A chance as a rate with one decimal: 0.87 is "87.0%".
std::string PercentText(double chance);

// A tail with three decimals, "0.412", or "<0.001" below a thousandth.
std::string TailText(double tail);

}  // namespace stats
