#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ledger/ledger_record.h"
#include "lottery/issue.h"
#include "lottery/lottery.h"

namespace ledger {

// One issue of a plan's window: its code once drawn, and when the schedule
// draws it.
struct WindowDraw {
  std::string issue;
  std::optional<std::string> code;
  std::chrono::local_seconds drawTime;
};

// The issues of the prediction's window, from its first issue on, each with
// its scheduled time; empty when the first issue cannot be read.
std::vector<WindowDraw> WindowOf(const Prediction& prediction, const lottery::Lottery& lottery);

struct Judgement {
  std::string result;  // "hit K", "miss" or "late"
  std::string draws;   // "issue code" of each draw it rests on, ';' between
};

// Judges the prediction by the plan rules on its window's draws in order: a
// hit at the first draw that hits, a miss when none of them does. Nullopt
// while a draw it needs has not arrived. Draws the plan line already showed
// drawn (before the awaited one) are the plan's; any later draw the verdict
// rests on whose scheduled time is before the record time makes it "late".
std::optional<Judgement> JudgePrediction(const Prediction& prediction,
                                         std::span<const WindowDraw> window,
                                         std::chrono::local_seconds recordedAt);

}  // namespace ledger
