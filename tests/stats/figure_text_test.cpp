/*
 * Table checks of how chances turn into text. PercentText gives a percent with one decimal, so
 * 0.9996 rounds up to "100.0%". TailText gives three decimals but writes any value under 0.001 as
 * "<0.001".
 */
#include "stats/figure_text.h"

#include <gtest/gtest.h>

namespace stats {
namespace {

TEST(FigureText, Percent) {
  const struct {
    double chance;
    const char* text;
  } cases[] = {
      {0.8704, "87.0%"},  {0.0, "0.0%"},    {1.0, "100.0%"},   {0.5, "50.0%"},
      {0.9996, "100.0%"}, {0.0004, "0.0%"}, {0.3439, "34.4%"},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentText(c.chance), c.text) << c.chance;
}

TEST(FigureText, Tail) {
  const struct {
    double tail;
    const char* text;
  } cases[] = {
      {0.412, "0.412"}, {1.0, "1.000"},       {0.0, "<0.001"},   {1e-300, "<0.001"},
      {0.001, "0.001"}, {0.000999, "<0.001"}, {0.0499, "0.050"}, {0.70249, "0.702"},
  };
  // The cut is strict: 0.001 itself prints as "0.001", while 0.000999 takes the bound.
  for (const auto& c : cases) EXPECT_EQ(TailText(c.tail), c.text) << c.tail;
}

}  // namespace
}  // namespace stats
