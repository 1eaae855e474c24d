/*
 * Formats a chance as a one-decimal percentage and a tail as three decimals, each through a
 * 32-byte buffer.
 */
#include "stats/figure_text.h"

#include <cstdio>

namespace stats {

std::string PercentText(double chance) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", 100 * chance);
  return text;
}

std::string TailText(double tail) {
  if (tail < 0.001) return "<0.001";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", tail);
  return text;
}

}  // namespace stats
