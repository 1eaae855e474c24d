#include "stats/binomial_tail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace stats {
namespace {

struct TailCase {
  std::int64_t hits;
  std::int64_t trials;
  double chance;
  double tail;
};

void ExpectRelativelyNear(double actual, double expected, double tolerance) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance)
      << "relative error " << (actual - expected) / expected;
}

// Tails worked out by hand from the binomial terms.
TEST(BinomialTail, SmallCasesByHand) {
  const TailCase cases[] = {
      {1, 1, 0.3, 0.3},
      {1, 3, 0.5, 0.875},
      {2, 3, 0.5, 0.5},
      {3, 3, 0.5, 0.125},
      {1, 4, 0.1, 0.3439},  // 1 - 0.9^4
      {3, 4, 0.1, 0.0037},  // 4 * 0.001 * 0.9 + 0.0001
      {4, 4, 0.1, 0.0001},
      {2, 5, 0.2, 0.26272},          // 1 - 0.8^5 - 5 * 0.2 * 0.8^4
      {8, 10, 0.5, 56.0 / 1024},     // (45 + 10 + 1) / 2^10
      {5, 6, 0.75, 0.533935546875},  // 6 * 0.75^5 * 0.25 + 0.75^6
      {1, 2, 0.999, 0.999999},       // 1 - 0.001^2
      {20, 20, 0.5, 1.0 / (1 << 20)},
      {4, 10, 0.5, 1 - 176.0 / 1024},  // 1 - (1 + 10 + 45 + 120) / 2^10
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hits << " of " << c.trials << " at " << c.chance);
    ExpectRelativelyNear(BinomialUpperTail(c.hits, c.trials, c.chance), c.tail, 1e-13);
  }
}

TEST(BinomialTail, EdgesAreExact) {
  const TailCase cases[] = {
      // No hits needed: certain, whatever else.
      {0, 0, 0.5, 1},
      {0, 7, 0.0, 1},
      {0, 7, 1.0, 1},
      {0, 1'000'000, 1e-9, 1},
      {-3, 7, 0.5, 1},
      // More hits than trials: impossible.
      {4, 3, 0.5, 0},
      {1, 0, 0.9, 0},
      {8, 7, 1.0, 0},
      // A chance of nothing never hits, a sure chance always does.
      {1, 7, 0.0, 0},
      {7, 7, 1.0, 1},
      {1, 1'000'000, 1.0, 1},
      {1'000'000, 1'000'000, 1.0, 1},
      // Out of range or not a number.
      {1, 7, -0.5, 0},
      {1, 7, std::numeric_limits<double>::quiet_NaN(), 0},
      {3, 7, 1.5, 1},
  };
  for (const TailCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hits << " of " << c.trials << " at " << c.chance);
    EXPECT_EQ(BinomialUpperTail(c.hits, c.trials, c.chance), c.tail);
  }
}

// A million fair trials: P(X = m) for m = n / 2 is C(2m, m) / 4^m, whose
// expansion 1 / sqrt(pi m) (1 - 1/8m + 1/128m^2 + 5/1024m^3) is exact far past
// a double here, and the two tails beside it follow by symmetry.
TEST(BinomialTail, AMillionFairTrialsAtTheMiddle) {
  const long double m = 500'000;
  const long double pi = 3.141592653589793238462643383279503L;
  const long double middle =
      (1 - 1 / (8 * m) + 1 / (128 * m * m) + 5 / (1024 * m * m * m)) / std::sqrt(pi * m);
  ExpectRelativelyNear(BinomialUpperTail(500'000, 1'000'000, 0.5),
                       static_cast<double>((1 + middle) / 2), 1e-13);
  ExpectRelativelyNear(BinomialUpperTail(500'001, 1'000'000, 0.5),
                       static_cast<double>((1 - middle) / 2), 1e-13);
}

// The sum of the terms from `hits` up, each from lgammal in long double,
// whose range has room for tails far below a double's.
long double ReferenceTail(std::int64_t hits, std::int64_t trials, double chance) {
  const long double n = trials, p = chance;
  const long double logAll = std::lgamma(n + 1);
  long double sum = 0;
  for (std::int64_t k = hits; k <= trials; ++k) {
    const long double x = k;
    const long double term = std::exp(logAll - std::lgamma(x + 1) - std::lgamma(n - x + 1) +
                                      x * std::log(p) + (n - x) * std::log1p(-p));
    sum += term;
    if (k > hits && term < sum * 1e-30L) break;
  }
  return sum;
}

TEST(BinomialTail, LongAndDeepTailsMatchADirectSum) {
  const struct {
    std::int64_t hits, trials;
    double chance;
  } cases[] = {
      {880, 1000, 0.8704},  // the 定位胆 4码 4期 plan over a long backtest
      {152, 180, 0.8704},   // ... over 180 draws
      {70, 180, 0.3439},         {450, 50'000, 0.01},  // below the mean
      {3, 1'000'000, 1e-7},                            // a rare event over many trials
      {518'500, 1'000'000, 0.5},                       // a tail near 1e-300
      {512'000, 1'000'000, 0.5}, {101'500, 200'000, 0.5}, {999'000, 1'000'000, 0.998},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hits << " of " << c.trials << " at " << c.chance);
    const long double expected = ReferenceTail(c.hits, c.trials, c.chance);
    ASSERT_GT(expected, 1e-305L) << "a case a double can hold";
    const double actual = BinomialUpperTail(c.hits, c.trials, c.chance);
    EXPECT_GT(actual, 0);
    ExpectRelativelyNear(actual, static_cast<double>(expected), 1e-9);
  }
}

TEST(BinomialTail, ATailBeyondADoubleIsZeroNotNonsense) {
  // 2^-1000000 rounds to 0; a sum gone wrong would show as a NaN or a number.
  EXPECT_EQ(BinomialUpperTail(1'000'000, 1'000'000, 0.5), 0.0);
  // A sure plan over a million draws: P(X >= n) is 0.99931^1e6, about 1e-300.
  const long double sure = std::exp(1e6L * std::log(static_cast<long double>(0.99931)));
  ExpectRelativelyNear(BinomialUpperTail(1'000'000, 1'000'000, 0.99931), static_cast<double>(sure),
                       1e-11);
}

}  // namespace
}  // namespace stats
