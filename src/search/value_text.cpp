#include "search/value_text.h"

#include <mutex>

#include "plan/formula.h"
#include "plan/value_rounding.h"

namespace search {
namespace {

__extension__ using Wide = unsigned __int128;

constexpr std::uint64_t kTwoPow53 = 1ULL << 53;
constexpr double kTwoPow64 = 18446744073709551616.0;

// "%.13g" of an integral value of 14 or more digits: the 13 significant
// digits rounded half to even on the exact value, trailing zeros dropped,
// and the exponent.
std::uint64_t RoundWideToThirteen(Wide value, int& exponent) {
  Wide scale = 1;
  exponent = 12;
  while (value / scale >= plan::kPowersOfTen[13]) {
    scale *= 10;
    ++exponent;
  }
  auto mantissa = static_cast<std::uint64_t>(value / scale);
  mantissa = plan::RoundMantissaHalfEven(mantissa, value % scale, scale, exponent);
  while (mantissa % 10 == 0) mantissa /= 10;
  return mantissa;
}

// The same below 2^64.
std::uint64_t RoundToThirteen(std::uint64_t value, int& exponent) {
  exponent = 13;
  while (exponent < 19 && value >= plan::kPowersOfTen[exponent + 1]) ++exponent;
  const std::uint64_t scale = plan::kPowersOfTen[exponent - 12];
  std::uint64_t mantissa = plan::DividedBySteadyPowerOfTen(value, exponent - 12);
  mantissa = plan::RoundMantissaHalfEven(mantissa, value - mantissa * scale, scale, exponent);
  while (mantissa % 10 == 0) mantissa /= 10;
  return mantissa;
}

// The completions of the rule for one code count, by last digit and digits
// seen: made once per count and shared, as every search makes predictors.
const std::uint16_t* CompletionTable(int wanted) {
  static std::array<std::once_flag, 11> made;
  static std::array<std::vector<std::uint16_t>, 11> tables;
  const auto w = static_cast<std::size_t>(wanted);
  std::call_once(made[w], [&] {
    std::vector<std::uint16_t>& table = tables[w];
    table.resize(10 * 1024);
    for (unsigned last = 0; last < 10; ++last) {
      for (unsigned seen = 0; seen < 1024; ++seen) {
        char chosen[16];
        plan::DistinctDigits digits(chosen, wanted);
        for (unsigned d = 0; d < 10; ++d) {
          if (d != last && ((seen >> d) & 1u) != 0) digits.Take(static_cast<char>('0' + d));
        }
        digits.Take(static_cast<char>('0' + last));
        digits.Finish();
        table[last * 1024 + seen] = static_cast<std::uint16_t>(digits.seen());
      }
    }
  });
  return tables[w].data();
}

}  // namespace

namespace detail {

ValueText RoundedValueText(std::uint64_t formulaNumber, std::uint32_t drawNumber,
                           std::optional<std::uint64_t> product) {
  ValueText text;
  if (product && *product < kTwoPow53) {
    // The double product is exact here.
    text.significant = RoundToThirteen(*product, text.exponent);
  } else {
    // The same double arithmetic as the plan engine; the value is integral.
    const double value = static_cast<double>(formulaNumber) * static_cast<double>(drawNumber) * 2;
    text.significant = value < kTwoPow64
                           ? RoundToThirteen(static_cast<std::uint64_t>(value), text.exponent)
                           : RoundWideToThirteen(static_cast<Wide>(value), text.exponent);
  }
  return text;
}

}  // namespace detail

CodeSet Predict(const ValueText& text, int wanted) {
  char chosen[16];
  plan::DistinctDigits digits(chosen, wanted);
  if (digits.Full()) return {};
  detail::RuleScan scan{digits};
  detail::ScanValueText(text, scan);
  CodeSet set;
  set.size = static_cast<std::uint8_t>(digits.Finish());
  for (std::size_t i = 0; i < set.size; ++i)
    set.digits[i] = static_cast<std::uint8_t>(chosen[i] - '0');
  set.mask = static_cast<std::uint16_t>(digits.seen());
  return set;
}

MaskPredictor::MaskPredictor(int codeCount)
    : wanted_(codeCount > 10 ? 10 : codeCount),
      fill_(CompletionTable(codeCount < 0 ? 0 : wanted_)) {}

}  // namespace search
