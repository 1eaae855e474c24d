#include "stats/binomial_tail.h"

#include <cmath>

namespace stats {
namespace {

constexpr double kLogTwoPi = 1.837877066409345483560659472811;

// log(n!) - log(sqrt(2 pi n) (n / e)^n) for n >= 1: what Stirling's formula
// misses, small enough that its own rounding does not show in a probability.
double StirlingError(double n) {
  if (n <= 15) {
    // lgamma_r: std::lgamma sets the global signgam, a race between the
    // backtest's workers.
    int sign = 0;
    return ::lgamma_r(n + 1, &sign) - (n + 0.5) * std::log(n) + n - 0.5 * kLogTwoPi;
  }
  constexpr double s0 = 1.0 / 12, s1 = 1.0 / 360, s2 = 1.0 / 1260, s3 = 1.0 / 1680, s4 = 1.0 / 1188;
  const double nn = n * n;
  if (n > 500) return (s0 - s1 / nn) / n;
  if (n > 80) return (s0 - (s1 - s2 / nn) / nn) / n;
  if (n > 35) return (s0 - (s1 - (s2 - s3 / nn) / nn) / nn) / n;
  return (s0 - (s1 - (s2 - (s3 - s4 / nn) / nn) / nn) / nn) / n;
}

// x log(x / m) + m - x, by its series where x is near m: written out, the
// terms cancel to nothing exactly where the probability is largest.
double Deviance(double x, double m) {
  if (std::fabs(x - m) >= 0.1 * (x + m)) return x * std::log(x / m) + m - x;
  const double v = (x - m) / (x + m), v2 = v * v;
  double sum = (x - m) * v;
  double term = 2 * x * v;
  for (int j = 1; j < 1000; ++j) {
    term *= v2;
    const double next = sum + term / (2 * j + 1);
    if (next == sum) break;
    sum = next;
  }
  return sum;
}

// log P(X = x), without lgamma of huge numbers, whose rounding alone would
// cost nine digits at a million trials.
double LogProbability(double x, double n, double p, double q) {
  if (x == 0) return n * std::log1p(-p);
  if (x == n) return n * std::log(p);
  const double lc = StirlingError(n) - StirlingError(x) - StirlingError(n - x) -
                    Deviance(x, n * p) - Deviance(n - x, n * q);
  return lc - 0.5 * (kLogTwoPi + std::log(x) + std::log1p(-x / n));
}

// The sum of P(X = k) / P(X = from) over `steps` steps of k away from the
// mode (direction +1 or -1), ratio(k) being P(X = k + direction) / P(X = k).
// There each ratio is at most the one before, so the walk ends once what is
// left cannot reach the last bits of the sum.
template <typename Ratio>
double RatioSum(double from, double steps, double direction, Ratio ratio) {
  double sum = 1, term = 1;
  double k = from;
  for (double i = 0; i < steps; ++i, k += direction) {
    const double r = ratio(k);
    term *= r;
    sum += term;
    if (r < 1 && term < sum * 1e-17 * (1 - r)) break;
  }
  return sum;
}

}  // namespace

double BinomialUpperTail(std::int64_t hits, std::int64_t trials, double chance) {
  if (hits <= 0) return 1;
  if (hits > trials) return 0;
  if (!(chance > 0)) return 0;
  if (!(chance < 1)) return 1;
  const double n = static_cast<double>(trials), h = static_cast<double>(hits);
  const double p = chance, q = 1 - chance, odds = p / q;
  if (h > n * p) {
    // Past the mean the terms only fall: sum them from h up.
    const double sum = RatioSum(h, n - h, 1, [&](double k) { return (n - k) / (k + 1) * odds; });
    return std::exp(LogProbability(h, n, p, q) + std::log(sum));
  }
  // Below the mean the rest, P(X < h), is at most about a half: no digits
  // are lost taking it from 1.
  const double sum = RatioSum(h - 1, h - 1, -1, [&](double k) { return k / (n - k + 1) / odds; });
  return 1 - std::exp(LogProbability(h - 1, n, p, q) + std::log(sum));
}

}  // namespace stats
