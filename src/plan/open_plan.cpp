#include "plan/open_plan.h"

#include "lottery/issue.h"
#include "plan/plan_report.h"
#include "plan/plan_walk.h"

namespace plan {

std::optional<OpenPlan> FindOpenPlan(const std::vector<lottery::Draw>& source,
                                     const PlanSettings& settings, std::string_view formula) {
  std::optional<OpenPlan> open;
  if (formula.empty()) return open;
  WalkPlans(
      source.size(), WindowLength(settings),
      [&](std::size_t base) {
        return JudgeWindow(settings, PredictWindow(settings, source[base].code, formula), source,
                           base);
      },
      [](std::size_t, const Outcome&) {},
      [&](std::size_t base, const Outcome&) {
        OpenPlan plan;
        plan.base = base;
        plan.prediction = PredictWindow(settings, source[base].code, formula);
        plan.shown = ShownPrediction(settings, plan.prediction);
        plan.awaited = static_cast<int>(source.size() - base);
        const std::string_view baseSequence = lottery::IssueSequence(source[base].issue);
        const std::string first = lottery::SequenceAfter(baseSequence, 1, settings.drawsPerDay);
        const std::string last =
            lottery::SequenceAfter(baseSequence, settings.periodCount, settings.drawsPerDay);
        PlanLineParts parts{first, last, settings.title, plan.shown, {}, {}, plan.awaited};
        plan.line = FormatPlanLine(settings.kind, PlanState::Pending, parts, settings.texts);
        open = std::move(plan);
      },
      [](std::size_t) { return false; });
  return open;
}

}  // namespace plan
