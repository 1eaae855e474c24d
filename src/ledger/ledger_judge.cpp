/*
 * Turns a stored Prediction back into plan settings and digit sets, lays out its window of
 * scheduled issues, and scores that window with plan::IsHit. WindowOf builds the draws without
 * codes; the caller fills the codes in, and JudgePrediction then reads them in order until the
 * first hit or the first missing code.
 */
#include "ledger/ledger_judge.h"

#include "plan/plan_rules.h"

namespace ledger {
namespace {

plan::PlanSettings SettingsOf(const Prediction& p) {
  plan::PlanSettings settings;
  settings.kind = p.kind == "two"     ? plan::PlanKind::TwoStar
                  : p.kind == "three" ? plan::PlanKind::ThreeStar
                                      : plan::PlanKind::Position;
  // A single position digit such as "5" gives 5. A multi-digit position like "45", or any kind
  // other than position, gives 0.
  settings.position = p.kind == "position" && p.position.size() == 1 ? p.position[0] - '0' : 0;
  settings.method = p.playCode;
  settings.playType = p.playCode;
  settings.codeCount = p.codes;
  settings.periodCount = p.periods;
  return settings;
}

plan::WindowPrediction PredictionOf(const Prediction& p) {
  plan::WindowPrediction prediction;
  plan::Digits* parts[] = {&prediction.first, &prediction.second, &prediction.third};
  // Splits sets on '|' into at most three parts. "12|345" fills first and second and leaves third
  // at its default; a fourth set is ignored.
  std::string_view sets = p.sets;
  for (plan::Digits* part : parts) {
    const std::size_t bar = sets.find('|');
    *part = plan::Digits(sets.substr(0, bar));
    if (bar == std::string_view::npos) break;
    sets.remove_prefix(bar + 1);
  }
  return prediction;
}

}  // namespace

std::vector<WindowDraw> WindowOf(const Prediction& prediction, const lottery::Lottery& lottery) {
  auto first = lottery::ParseKeptIssue(prediction.firstIssue, lottery);
  std::vector<WindowDraw> window;
  if (!first) return window;
  lottery::Issue issue = first.value();
  // A periods value of 0 or less yields an empty window, and JudgePrediction never judges an empty
  // window.
  for (int i = 0; i < prediction.periods; ++i) {
    if (i > 0) issue = lottery.schedule.NextIssue(issue);
    window.push_back({lottery::IssueText(issue), std::nullopt, lottery.schedule.DrawTime(issue)});
  }
  return window;
}

std::optional<Judgement> JudgePrediction(const Prediction& prediction,
                                         std::span<const WindowDraw> window,
                                         std::chrono::local_seconds recordedAt) {
  if (window.empty()) return std::nullopt;
  const plan::PlanSettings settings = SettingsOf(prediction);
  const plan::WindowPrediction predicted = PredictionOf(prediction);
  Judgement judgement;
  std::size_t decided = window.size();  // 1-based index of the deciding draw
  bool hit = false;
  for (std::size_t i = 0; i < window.size(); ++i) {
    // A missing code ends with nullopt even when later draws are present, so the verdict waits for
    // the earliest undrawn issue.
    if (!window[i].code) return std::nullopt;
    if (!judgement.draws.empty()) judgement.draws += ';';
    judgement.draws += window[i].issue + " " + *window[i].code;
    if (plan::IsHit(settings, predicted, *window[i].code)) {
      decided = i + 1;
      hit = true;
      break;
    }
  }
  const std::size_t awaited = prediction.awaited < 1 ? 1 : std::size_t(prediction.awaited);
  // A hit on a draw the plan line showed as drawn was known when recorded.
  bool late = hit && decided < awaited;
  // With awaited 2, a hit at draw 3 and draw 2 scheduled before the record time, the result is
  // "late" rather than "hit 3"; a miss scans up to the last draw of the window.
  for (std::size_t i = awaited; i <= decided && i <= window.size(); ++i) {
    if (window[i - 1].drawTime < recordedAt) late = true;
  }
  judgement.result = late ? "late" : hit ? "hit " + std::to_string(decided) : "miss";
  return judgement;
}

}  // namespace ledger
