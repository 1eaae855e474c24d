/*
 * Fixes the two countdown captions. CountdownText always shows the minutes with a leading zero,
 * and ClockCountdownText pads to two digits and adds hours from an hour on. Every case shows one
 * second less than the seconds left, and any left of zero or below reads "00:00".
 */
#include "draws/countdown_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace draws {
namespace {

TEST(CountdownTextTest, MinutesAlwaysLeadWithZero) {
  struct Case {
    long long left;
    const char* text;
  };
  // For example, 125 seconds left shows as 124 seconds, "02:04". At 601 the 600 seconds become ten
  // minutes with a zero put in front, "010:00", not padded to two digits.
  for (const Case& c : std::vector<Case>{{125, "02:04"},
                                         {60, "00:59"},
                                         {11, "00:10"},
                                         {10, "00:09"},
                                         {2, "00:01"},
                                         {1, "00:00"},
                                         {601, "010:00"},
                                         {602, "010:01"}}) {
    EXPECT_EQ(CountdownText(c.left), c.text) << c.left;
  }
}

TEST(CountdownTextTest, NeverNegativeOnceTheTargetHasPassed) {
  for (long long left : {0LL, -1LL, -59LL, -3600LL * 8}) EXPECT_EQ(CountdownText(left), "00:00");
}

TEST(ClockCountdownTextTest, TwoDigitMinutesAndHoursFromAnHourOn) {
  struct Case {
    long long left;
    const char* text;
  };
  // At 3600 the caption is still "59:59". At 3601 the 3600 seconds shown cross into hours:
  // "01:00:00".
  for (const Case& c : std::vector<Case>{{1, "00:00"},
                                         {11, "00:10"},
                                         {601, "10:00"},
                                         {3600, "59:59"},
                                         {3601, "01:00:00"},
                                         {3662, "01:01:01"},
                                         {8 * 3600 + 20 * 60 + 1, "08:20:00"},
                                         {0, "00:00"},
                                         {-90, "00:00"}}) {
    EXPECT_EQ(ClockCountdownText(c.left), c.text) << c.left;
  }
}

}  // namespace
}  // namespace draws
