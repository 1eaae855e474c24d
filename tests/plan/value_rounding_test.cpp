/*
 * Checks DividedByPowerOfTen and DividedBySteadyPowerOfTen against plain division by
 * kPowersOfTen[k] for every index of that table. It also pins indexes past the table to a quotient
 * of zero.
 */
#include "plan/value_rounding.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

namespace plan {
namespace {

constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

// Every power of ten below 2^64, on values around its multiples, at the top of
// the 64 bits and at random: the quotient of a plain division, whichever way
// the power is dispatched.
TEST(DividedByPowerOfTen, IsTheQuotientForEveryValueAndPower) {
  std::mt19937_64 random(20140301);
  for (unsigned k = 0; k < kPowersOfTen.size(); ++k) {
    const std::uint64_t power = kPowersOfTen[k];
    // Edge values per power: each side of the power, of twice it and of its largest multiple that
    // fits, plus the top of the range, bit 63 alone, 2^62 - 1 and one below 10^19.
    std::vector<std::uint64_t> values = {0,
                                         1,
                                         power - 1,
                                         power,
                                         power + 1,
                                         2 * power - 1,
                                         kLargest,
                                         kLargest - 1,
                                         kLargest / power * power,
                                         kLargest / power * power - 1,
                                         std::uint64_t{1} << 63,
                                         (std::uint64_t{1} << 62) - 1,
                                         kPowersOfTen[19] - 1};
    for (int i = 0; i < 20000; ++i) {
      // Two random values per round, 40000 per power: one shifted right by 0 to 63 bits to reach
      // every magnitude, one a multiple of the power below 1000 times plus a random remainder.
      values.push_back(random() >> (random() % 64));
      values.push_back(random() % 1000 * power + random() % power);
    }
    for (const std::uint64_t value : values) {
      ASSERT_EQ(DividedByPowerOfTen(value, k), value / power) << value << " / 10^" << k;
      ASSERT_EQ(DividedBySteadyPowerOfTen(value, k), value / power) << value << " / 10^" << k;
    }
  }
}

TEST(DividedByPowerOfTen, PowersPastTheLargestGiveZero) {
  // From index 20 on the power would pass 10^19, the largest power of ten below 2^64, so every
  // 64-bit value must give zero, up to the largest unsigned index.
  for (unsigned k : {20u, 21u, 63u, 64u, 1000u, std::numeric_limits<unsigned>::max()}) {
    EXPECT_EQ(DividedByPowerOfTen(kLargest, k), 0u) << k;
    EXPECT_EQ(DividedByPowerOfTen(kPowersOfTen[19], k), 0u) << k;
    EXPECT_EQ(DividedBySteadyPowerOfTen(kLargest, k), 0u) << k;
  }
  // Compile-time checks: 2^64 - 1 is about 1.8 * 10^19, so its quotient by 10^19 is 1.
  static_assert(DividedByPowerOfTen(kLargest, 19) == 1);
  static_assert(DividedByPowerOfTen(123456789, 0) == 123456789);
  static_assert(DividedBySteadyPowerOfTen(kLargest, 19) == 1);
}

}  // namespace
}  // namespace plan
