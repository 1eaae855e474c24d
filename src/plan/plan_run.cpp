/*
 * Replays a formula's plans over a draw list and turns them into a report and accuracy counts.
 * PlanRun walks the plans with WalkPlans: it predicts each window from its base draw, judges it
 * with JudgeWindow, and writes one line for each judged plan and one for the pending plan.
 * CountPlans makes the same walk but keeps only the counts. RunPresets builds the source once and
 * runs each preset formula over it; only the presets marked in withReport get a report. Every walk
 * here is given a stopper that returns false, so each walk runs to its end.
 */
#include "plan/plan_run.h"

#include "lottery/issue.h"
#include "plan/plan_report.h"
#include "plan/plan_rules.h"

namespace plan {
namespace {

// A plan's outcome with the prediction as its line shows it.
struct ShownPlan {
  bool hit;
  std::size_t step;
  std::string shown;
};

}  // namespace

PlanResult PlanRun(const std::vector<lottery::Draw>& source, const PlanSettings& settings,
                   std::string_view formula) {
  PlanResult result;
  result.report.reserve(source.size() * 48 + 64);  // about one line per two draws
  // A line: the judged draw's index at, or the pending issue number.
  auto line = [&](PlanState state, std::size_t base, const std::string& shown, std::size_t at) {
    std::string_view baseSequence = lottery::IssueSequence(source[base].issue);
    // The window's first and last periods are the sequences 1 and periodCount after the base's
    // sequence, wrapping at drawsPerDay.
    std::string first = lottery::SequenceAfter(baseSequence, 1, settings.drawsPerDay);
    std::string last =
        lottery::SequenceAfter(baseSequence, settings.periodCount, settings.drawsPerDay);
    PlanLineParts parts{first, last, settings.title, shown, {}, {}, 0};
    std::string judged;
    if (state == PlanState::Pending) {
      // A pending line carries the draws from the base to the newest, base included: with 100
      // draws and base 97 this is 3.
      parts.pendingIndex = static_cast<int>(at);
    } else {
      parts.judgedSequence = lottery::IssueSequence(source[at].issue);
      // A judged line names the draw at base + step, the hit draw or the window's last draw, and
      // that draw's judged digits.
      judged = JudgedDigits(settings, source[at].code);
      parts.judgedDigits = judged;
    }
    AppendPlanLine(result.report, settings.kind, state, parts, settings.texts);
    result.report += "\r\n";
  };
  PlanCounts counts;
  // An empty formula writes no plan lines, so the report is only the blank line and a summary of
  // zero hits and misses.
  if (!formula.empty()) {
    WalkPlans(
        source.size(), WindowLength(settings),
        [&](std::size_t base) {
          const WindowPrediction prediction = PredictWindow(settings, source[base].code, formula);
          const Outcome outcome = JudgeWindow(settings, prediction, source, base);
          // The shown text travels with the outcome, so the line callbacks do not predict a second
          // time.
          return ShownPlan{outcome.hit, outcome.step, ShownPrediction(settings, prediction)};
        },
        [&](std::size_t base, const ShownPlan& plan) {
          line(plan.hit ? PlanState::Hit : PlanState::Missed, base, plan.shown, base + plan.step);
          ++(plan.hit ? counts.hits : counts.misses);
        },
        [&](std::size_t base, const ShownPlan& plan) {
          line(PlanState::Pending, base, plan.shown, source.size() - base);
          counts.pending = true;
        },
        [](std::size_t) { return false; });
  }
  Accuracy accuracy = AccuracySummary(counts.hits, counts.misses);
  // A blank line separates the plan lines from the accuracy summary.
  result.report += "\r\n";
  result.report += accuracy.summary;
  result.hits = counts.hits;
  result.misses = counts.misses;
  result.percentage = accuracy.percentage;
  return result;
}

// The same walk keeping no prediction past the judging of its window.
PlanCounts CountPlans(const std::vector<lottery::Draw>& source, const PlanSettings& settings,
                      std::string_view formula) {
  PlanCounts counts;
  // An empty formula gives zero counts and no pending plan.
  if (formula.empty()) return counts;
  WalkPlans(
      source.size(), WindowLength(settings),
      [&](std::size_t base) {
        const WindowPrediction prediction = PredictWindow(settings, source[base].code, formula);
        return JudgeWindow(settings, prediction, source, base);
      },
      [&](std::size_t, const Outcome& outcome) { ++(outcome.hit ? counts.hits : counts.misses); },
      [&](std::size_t, const Outcome&) { counts.pending = true; },
      [](std::size_t) { return false; });
  return counts;
}

std::array<PlanResult, 10> RunPresets(const std::vector<lottery::Draw>& history,
                                      std::string_view startIssue, const PlanSettings& settings,
                                      const PresetFormulas& formulas,
                                      const PresetMask& withReport) {
  // The source is built once and shared by every preset.
  std::vector<lottery::Draw> source = BuildPlanSource(history, startIssue);
  std::array<PlanResult, 10> results;
  for (std::size_t j = 0; j < formulas.size(); ++j) {
    // Only marked presets build a report. The others just count, and their percentage comes from
    // the same AccuracySummary, so both ways give equal figures.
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
