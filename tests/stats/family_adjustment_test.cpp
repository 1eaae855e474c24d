#include "stats/family_adjustment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace stats {
namespace {

TEST(SidakAdjusted, Table) {
  const struct {
    double smallest;
    std::int64_t family;
    double adjusted;
  } cases[] = {
      {0.5, 1, 0.5},
      {0.5, 2, 0.75},
      {0.1, 3, 0.271},  // 1 - 0.9^3
      {0.0, 6000, 0.0},
      {1.0, 6000, 1.0},
      {0.3, 0, 0.0},                     // no formula, no chance of a best
      {1e-300, 6000, 6e-297},            // far below what 1 - x can hold
      {1e-12, 6000, 5.999999982003e-9},  // 6000 p - C(6000, 2) p^2
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.smallest << " of " << c.family);
    EXPECT_NEAR(SidakAdjusted(c.smallest, c.family), c.adjusted, c.adjusted * 1e-12);
  }
}

TEST(SidakAdjusted, ManyFormulasMakeALuckyBestLikely) {
  // The best of 6000 fair formulas reaches a tail of 0.0002 three times in ten.
  EXPECT_NEAR(SidakAdjusted(0.0002, 6000), 1 - std::pow(0.9998, 6000), 1e-12);
  EXPECT_GT(SidakAdjusted(0.0002, 6000), 0.69);
}

}  // namespace
}  // namespace stats
