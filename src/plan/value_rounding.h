#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace plan {

// 10^0 .. 10^19: every power of ten below 2^64.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();
inline constexpr std::uint64_t kTenPow13 = kPowersOfTen[13];

// Digits in a decimal number, at least one.
constexpr int DecimalLength(std::uint64_t value) {
  // bit width * log10(2) is the length or one more.
  auto guess = static_cast<std::size_t>((std::bit_width(value) * 1233) >> 12);
  int length = static_cast<int>(guess) + (value >= kPowersOfTen[guess] ? 1 : 0);
  return length == 0 ? 1 : length;
}

// The reciprocals of 5^1 .. 5^19 for DividedByPowerOfTen (see there); 10^0
// needs none.
namespace detail {
__extension__ using Wide = unsigned __int128;
struct Reciprocal {
  std::uint64_t multiplier;
  unsigned shift;  // of the product's high word
};
inline constexpr std::array<Reciprocal, 20> kReciprocals = [] {
  std::array<Reciprocal, 20> reciprocals{};
  for (unsigned k = 1; k < 20; ++k) {
    const std::uint64_t five = kPowersOfTen[k] >> k;  // 5^k
    unsigned bits = 0;                                // ceil(log2 5^k)
    while ((std::uint64_t{1} << bits) < five) ++bits;
    const unsigned shift = 64 - k + bits;
    reciprocals[k] = {static_cast<std::uint64_t>(((Wide{1} << shift) + five - 1) / five),
                      shift - 64};
  }
  return reciprocals;
}();

// The bound of the exact quotient: m x 5^k - 2^s <= 2^(s - (64 - k)).
constexpr bool ReciprocalsAreExact() {
  for (unsigned k = 1; k < 20; ++k) {
    const Reciprocal& r = kReciprocals[k];
    const unsigned s = 64 + r.shift;
    const Wide product = Wide{r.multiplier} * (kPowersOfTen[k] >> k);
    const Wide power = Wide{1} << s;
    if (product < power || product - power > (Wide{1} << (s - (64 - k)))) return false;
  }
  return true;
}
static_assert(ReciprocalsAreExact());
}  // namespace detail

// value / 10^k for every value and k, without a division or a branch on k:
// 10^k is 2^k x 5^k, so value >> k, a number of 64 - k bits, is divided by
// 5^k through its reciprocal m = ceil(2^s / 5^k), s = (64 - k) +
// ceil(log2 5^k): m fits 64 bits and (value >> k) x m >> s is the exact
// quotient (Granlund and Montgomery), s being 64 or more. k of 20 or more
// gives 0, as every value is below 10^20.
constexpr std::uint64_t DividedByPowerOfTen(std::uint64_t value, unsigned k) {
  if (k >= 20) [[unlikely]]
    return 0;
  const detail::Reciprocal& r = detail::kReciprocals[k];
  const auto high = static_cast<std::uint64_t>((detail::Wide{value >> k} * r.multiplier) >> 64);
  return k == 0 ? value : high >> r.shift;
}

namespace detail {
template <std::size_t... K>
constexpr std::uint64_t DividedByConstantPower(std::uint64_t value, unsigned k,
                                               std::index_sequence<K...>) {
  std::uint64_t quotient = 0;
  (void)((k == K && (quotient = DividedByPowerOfTen(value, K), true)) || ...);
  return quotient;
}
}  // namespace detail

// The same quotient for callers whose k seldom changes from call to call: a
// branch on k, which the predictor takes ahead, makes it a constant, so the
// multiplication waits neither for k nor for its reciprocal. Where k varies,
// a mispredicted branch costs more than that wait.
constexpr std::uint64_t DividedBySteadyPowerOfTen(std::uint64_t value, unsigned k) {
  return detail::DividedByConstantPower(value, k, std::make_index_sequence<20>());
}

// "%.13g" of a value of 14 or more digits keeps 13 significant digits,
// rounded half to even on the exact value. value = mantissa * scale + rest
// with a mantissa of 13 digits; a mantissa that rounds up to 10^13 becomes
// 10^12 with the exponent one higher.
template <typename Unsigned>
constexpr std::uint64_t RoundMantissaHalfEven(std::uint64_t mantissa, Unsigned rest, Unsigned scale,
                                              int& exponent) {
  const Unsigned half = scale / 2;
  if (rest > half || (rest == half && (mantissa & 1) != 0)) ++mantissa;
  if (mantissa == kTenPow13) {
    mantissa /= 10;
    ++exponent;
  }
  return mantissa;
}

}  // namespace plan
