#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace plan {

// Completion order of a short prediction, chosen by its last digit.
inline constexpr std::array<std::string_view, 10> kFillSequences = {
    "1765094328", "2635094817", "2096173548", "4896351720", "4863251709",
    "5132097486", "5170948632", "8173209465", "9081726354", "2861735094"};

// The rule every prediction follows: the first `wanted` distinct digits of a
// value's digits in order of first occurrence, completed from the fill
// sequence of the last new one when the digits run out first (of 0 when
// there were none). The evaluations that work lane-wide keep their own
// vector form and are tested against this one.
//
// Digits go in one at a time as characters, without a branch on their
// (random) values: each is written to the caller's buffer and kept when new,
// so an evaluation builds its prediction where it stays.
class DistinctDigits {
 public:
  // chosen needs room for eleven characters; wanted counts from 0 to 10.
  DistinctDigits(char* chosen, int wanted)
      : chosen_(chosen), wanted_(static_cast<std::size_t>(std::clamp(wanted, 0, 10))) {}

  std::size_t wanted() const { return wanted_; }
  bool Full() const { return size_ >= wanted_; }
  std::size_t size() const { return size_; }
  unsigned seen() const { return seen_; }  // bit d for digit d
  // The last new digit, 0 before any.
  unsigned Last() const { return size_ == 0 ? 0 : static_cast<unsigned>(chosen_[size_ - 1] - '0'); }

  void Take(char digit) {
    const unsigned bit = 1u << (digit - '0');
    chosen_[size_] = digit;
    size_ += (seen_ & bit) == 0;
    seen_ |= bit;
  }

  // Completes short digits from the fill sequence; the count chosen.
  std::size_t Finish() {
    if (Full()) return size_;
    for (char digit : kFillSequences[Last()]) {
      Take(digit);
      if (Full()) break;
    }
    return size_;
  }

 private:
  char* chosen_;
  std::size_t wanted_;
  std::size_t size_ = 0;
  unsigned seen_ = 0;
};

// The rule over a text of digit characters: the prediction written to chosen
// (room for eleven), its length returned.
inline std::size_t ChooseDistinctDigits(std::string_view digits, int wanted, char* chosen) {
  DistinctDigits rule(chosen, wanted);
  for (std::size_t i = 0; i < digits.size() && !rule.Full(); ++i) rule.Take(digits[i]);
  return rule.Finish();
}

}  // namespace plan
