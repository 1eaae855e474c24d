#include "plan/distinct_digits.h"

#include <gtest/gtest.h>

#include <string>

namespace plan {
namespace {

std::string Chosen(std::string_view digits, int wanted) {
  char chosen[16];
  return std::string(chosen, ChooseDistinctDigits(digits, wanted, chosen));
}

TEST(DistinctDigits, FirstDistinctDigitsThenTheFillOfTheLastNewOne) {
  const struct {
    const char* digits;
    int wanted;
    const char* chosen;
  } cases[] = {
      {"31408605786", 5, "31408"},
      {"12121", 2, "12"},
      // 3 1 4 0 8 6 5 7, then 2 from the fill of 7 (8173209465).
      {"31408605786", 9, "314086572"},
      {"0", 5, "01765"},
      {"99", 2, "92"},
      {"9111", 3, "912"},  // the last new digit is 1, not the last digit read
      {"", 3, "176"},      // no digit: the fill of 0
      {"1111", 12, "1263509487"},
      {"0123456789", 10, "0123456789"},
      {"1111", 0, ""},
      {"1111", -2, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Chosen(c.digits, c.wanted), c.chosen) << c.digits << " " << c.wanted;
  }
}

// The table of completions takes every digit it has, past the wanted count:
// the buffer's eleven characters hold them all.
TEST(DistinctDigits, TakingEveryDigitWritesElevenCharactersAtMost) {
  char chosen[16];
  std::fill(std::begin(chosen), std::end(chosen), 'x');
  DistinctDigits digits(chosen, 4);
  for (char c : std::string_view("01234567899876543210")) digits.Take(c);
  EXPECT_TRUE(digits.Full());
  EXPECT_EQ(digits.size(), 10u);
  EXPECT_EQ(digits.seen(), 0x3FFu);
  EXPECT_EQ(digits.Last(), 9u);
  EXPECT_EQ(digits.Finish(), 10u);
  EXPECT_EQ(std::string_view(chosen, 10), "0123456789");
  EXPECT_EQ(std::string_view(chosen + 11, 5), "xxxxx");
}

}  // namespace
}  // namespace plan
