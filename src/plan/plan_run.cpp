#include "plan/plan_run.h"

#include "plan/plan_report.h"
#include "plan/plan_rules.h"

namespace plan {
namespace {

// The walk shared by the report and the counts: onLine gets (state, base
// index, prediction, judged index or pending issue number).
template <typename OnLine>
PlanCounts Replay(const std::vector<Draw>& source, const PlanSettings& settings,
                  std::string_view formula, OnLine&& onLine) {
  PlanCounts counts;
  if (formula.empty()) return counts;
  const std::size_t periods = settings.periodCount < 0 ? 0 : settings.periodCount;
  WindowPrediction prediction;
  WalkPlans(
      source.size(), periods,
      [&](std::size_t base) {
        prediction = PredictWindow(settings, source[base].digits, formula);
        return JudgeWindow(settings, prediction, source, base);
      },
      [&](std::size_t base, const Outcome& outcome) {
        onLine(outcome.hit ? PlanState::Hit : PlanState::Missed, base, prediction,
               base + outcome.step);
        ++(outcome.hit ? counts.hits : counts.misses);
      },
      [&](std::size_t base) {
        onLine(PlanState::Pending, base, prediction, source.size() - base);
        counts.pending = true;
      },
      [](std::size_t) { return false; });
  return counts;
}

}  // namespace

PlanResult PlanRun(const std::vector<Draw>& source, const PlanSettings& settings,
                   std::string_view formula) {
  PlanResult result;
  result.report.reserve(source.size() * 48 + 64);  // about one line per two draws
  PlanCounts counts = Replay(
      source, settings, formula,
      [&](PlanState state, std::size_t base, const WindowPrediction& prediction, std::size_t at) {
        std::string_view baseSequence = IssueSequence(source[base].issue);
        std::string first = NextSequence(baseSequence, 1);
        std::string last = NextSequence(baseSequence, settings.periodCount);
        std::string shown = ShownPrediction(settings, prediction);
        PlanLineParts parts{first, last, settings.title, shown, {}, {}, 0};
        std::string judged;
        if (state == PlanState::Pending) {
          parts.pendingIndex = static_cast<int>(at);
        } else {
          parts.judgedSequence = IssueSequence(source[at].issue);
          judged = JudgedDigits(settings, source[at].digits);
          parts.judgedDigits = judged;
        }
        AppendPlanLine(result.report, settings.kind, state, parts, settings.texts);
        result.report += "\r\n";
      });
  Accuracy accuracy = AccuracySummary(counts.hits, counts.misses);
  result.report += "\r\n";
  result.report += accuracy.summary;
  result.hits = counts.hits;
  result.misses = counts.misses;
  result.percentage = accuracy.percentage;
  return result;
}

PlanCounts CountPlans(const std::vector<Draw>& source, const PlanSettings& settings,
                      std::string_view formula) {
  return Replay(source, settings, formula,
                [](PlanState, std::size_t, const WindowPrediction&, std::size_t) {});
}

std::array<PlanResult, 10> RunPresets(const std::vector<Draw>& history, std::string_view startIssue,
                                      const PlanSettings& settings, const PresetFormulas& formulas,
                                      const PresetMask& withReport) {
  std::vector<Draw> source = BuildPlanSource(history, startIssue);
  std::array<PlanResult, 10> results;
  for (std::size_t j = 0; j < formulas.size(); ++j) {
    if (withReport[j]) {
      results[j] = PlanRun(source, settings, formulas[j]);
      continue;
    }
    PlanCounts counts = CountPlans(source, settings, formulas[j]);
    results[j].hits = counts.hits;
    results[j].misses = counts.misses;
    results[j].percentage = AccuracySummary(counts.hits, counts.misses).percentage;
  }
  return results;
}

}  // namespace plan
