/*
 * Formats seconds left as countdown captions; both show one second less than given, so with 1
 * second left they already read 00:00.
 */
#include "draws/countdown_text.h"

#include <cstdio>

namespace draws {

std::string CountdownText(long long secondsLeft) {
  long long s = secondsLeft - 1;
  if (s < 0) return "00:00";
  // For example, 125 seconds left gives s=124, which reads "02:04".
  long long remainder = s % 60;
  return "0" + std::to_string(s / 60) + ":" + (remainder <= 9 ? "0" : "") +
         std::to_string(remainder);
}

std::string ClockCountdownText(long long secondsLeft) {
  const long long s = secondsLeft - 1;
  if (s < 0) return "00:00";
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%02lld:%02lld", s / 60, s % 60);
  }
  return text;
}

}  // namespace draws
