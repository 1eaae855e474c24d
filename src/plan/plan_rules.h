#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lottery/draw.h"
#include "plan/digits.h"
#include "plan/formula.h"
#include "plan/plan_settings.h"
#include "plan/plan_walk.h"

namespace plan {

// What a plan window predicts from its base draw. Unused parts stay empty.
struct WindowPrediction {
  Digits first;                // P1 (position plan: the digits of the class for methods 1-3)
  Digits second;               // P2
  Digits third;                // P3
  std::string_view className;  // position plan methods 1-3: 大, 小, 单 or 双
};

// The prediction of a plan based on a draw.
WindowPrediction PredictWindow(const PlanSettings& settings, std::string_view baseDigits,
                               std::string_view formula);
// The same with each evaluation made by `evaluate`: the search measures and
// tests its scoring through the literal reference too.
WindowPrediction PredictWindow(const PlanSettings& settings, std::string_view baseDigits,
                               std::string_view formula, EvaluateFunction evaluate);

// Part n (1-based) of a draw text: its n-th character when it has five
// characters, else its n-th piece between commas; nullopt where it has none.
std::optional<std::string_view> DrawPart(std::string_view drawDigits, int n);

// The digits of a draw that a plan kind judges: the one position of the
// position plan, 十 and 个 for two-star, 百 十 个 for three-star, written
// without separators ("" when the draw text has no such position).
std::string JudgedDigits(const PlanSettings& settings, std::string_view drawDigits);

bool IsHit(const PlanSettings& settings, const WindowPrediction& prediction,
           std::string_view drawDigits);

// The draws a plan's window holds: the period count, none below 0.
inline std::size_t WindowLength(const PlanSettings& settings) {
  return settings.periodCount < 0 ? 0 : static_cast<std::size_t>(settings.periodCount);
}

// The outcome of the plan of `prediction` based at source[base], its window
// judged by IsHit; inline, as the replays call it once a plan.
inline Outcome JudgeWindow(const PlanSettings& settings, const WindowPrediction& prediction,
                           const std::vector<lottery::Draw>& source, std::size_t base) {
  return ScanWindow(base, WindowLength(settings), source.size(),
                    [&](std::size_t i) { return IsHit(settings, prediction, source[i].code); });
}

// The middle part of a plan line: sorted predictions, a class name or the
// bet-count text.
std::string ShownPrediction(const PlanSettings& settings, const WindowPrediction& prediction);

}  // namespace plan
