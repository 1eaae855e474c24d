#include "ledger/published_plan.h"

#include <algorithm>

#include "lottery/issue.h"

namespace ledger {

std::string_view KindName(plan::PlanKind kind) {
  switch (kind) {
    case plan::PlanKind::Position:
      return "position";
    case plan::PlanKind::TwoStar:
      return "two";
    case plan::PlanKind::ThreeStar:
      return "three";
  }
  return "";
}

std::optional<plan::PlanKind> KindNamed(std::string_view name) {
  for (plan::PlanKind kind :
       {plan::PlanKind::Position, plan::PlanKind::TwoStar, plan::PlanKind::ThreeStar}) {
    if (KindName(kind) == name) return kind;
  }
  return std::nullopt;
}

Prediction PredictionOf(const plan::PlanSettings& settings, std::string_view formula,
                        const std::vector<lottery::Draw>& source, const plan::OpenPlan& open,
                        const lottery::Lottery& lottery) {
  Prediction p;
  p.lottery = lottery.id;
  p.kind = KindName(settings.kind);
  p.play = settings.title;
  p.formula = formula;
  p.prediction = open.shown;
  std::replace(p.prediction.begin(), p.prediction.end(), '*', '|');
  p.sets = open.prediction.first.str();
  switch (settings.kind) {
    case plan::PlanKind::Position:
      p.playCode = settings.method;
      p.position = std::to_string(settings.position);
      break;
    case plan::PlanKind::TwoStar:
      p.playCode = settings.playType;
      p.position = "45";
      p.sets += "|" + open.prediction.second.str();
      break;
    case plan::PlanKind::ThreeStar:
      p.playCode = settings.playType;
      p.position = "345";
      p.sets += "|" + open.prediction.second.str() + "|" + open.prediction.third.str();
      break;
  }
  p.codes = settings.codeCount;
  p.periods = settings.periodCount;
  p.awaited = open.awaited;
  auto base = lottery::ParseKeptIssue(source[open.base].issue, lottery);
  if (base && settings.periodCount >= 1) {
    lottery::Issue issue = lottery.schedule.NextIssue(base.value());
    p.firstIssue = lottery::IssueText(issue);
    for (int i = 1; i < settings.periodCount; ++i) issue = lottery.schedule.NextIssue(issue);
    p.lastIssue = lottery::IssueText(issue);
  }
  return p;
}

}  // namespace ledger
