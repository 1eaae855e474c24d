/*
 * Walk-forward testing: PlaceSteps lays steps, each a training stretch followed by a test stretch
 * and shifted by the test length, so the last test ends on the newest draw. RunWalkSteps takes a
 * run of consecutive steps, picks for each the formula ranking first on its training stretch and
 * scores that formula alone on the test stretch after it. PoolSteps sums the steps' tallies and
 * takes the binomial tail of the pooled out-of-sample hits against the fair chance.
 */
#include "backtest/walk_forward.h"

#include <algorithm>

#include "backtest/backtest_ranking.h"
#include "stats/binomial_tail.h"
#include "stats/figure_text.h"

namespace backtest {
namespace {

std::vector<lottery::Draw> Slice(const std::vector<lottery::Draw>& draws, std::size_t first,
                                 std::size_t count) {
  // Needs first + count within draws.
  const auto begin = draws.begin() + static_cast<std::ptrdiff_t>(first);
  return {begin, begin + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace

StepPlacement PlaceSteps(std::size_t draws, std::size_t training, std::size_t test) {
  // No step when test is 0 or the draws cannot hold one training plus one test.
  if (test == 0 || draws < training + test) return {};
  // Example: 1000 draws, 300 training and 30 test give (1000 - 300) / 30 = 23 steps and offset
  // 1000 - 300 - 690 = 10, so the oldest 10 draws go unused.
  const std::size_t count = (draws - training) / test;
  return {draws - training - count * test, count};
}

std::optional<std::vector<WalkStep>> RunWalkSteps(
    const std::vector<lottery::Draw>& draws, const search::SearchSettings& settings,
    const std::vector<search::CompiledCandidate>& library, StepPlacement placement,
    std::size_t first, std::size_t count, std::size_t training, std::size_t test,
    const std::atomic<bool>& stop) {
  if (library.empty()) return std::nullopt;
  const std::size_t start = placement.offset + first * test;
  const search::CandidateScorer scorer(
      search::SearchSource(Slice(draws, start, count * test + training)), settings);
  std::vector<search::Stretch> trainings;
  // Step k trains on slice draws k × test up to k × test + training.
  for (std::size_t k = 0; k < count; ++k) trainings.push_back({k * test, training});
  std::vector<std::size_t> best(count, 0);
  std::vector<search::Streaks> bestFigures(count), figures(count);
  for (std::size_t i = 0; i < library.size(); ++i) {
    // One pass scores the formula on every training stretch; a stop abandons all the steps.
    if (!scorer.ScoreStretches(library[i], trainings, figures, stop)) return std::nullopt;
    for (std::size_t k = 0; k < count; ++k) {
      // The first formula seeds each step's best; after it, RanksBefore, given figures and
      // indexes, decides whether formula i takes its place.
      if (i == 0 || RanksBefore(figures[k], i, bestFigures[k], best[k])) {
        best[k] = i;
        bestFigures[k] = figures[k];
      }
    }
  }
  std::vector<WalkStep> steps;
  for (std::size_t k = 0; k < count; ++k) {
    // Frozen: the test draws see only the formula, never what trained it.
    const search::Stretch tested{k * test + training, test};
    search::Streaks outOfSample;
    if (!scorer.ScoreStretches(library[best[k]], {&tested, 1}, {&outOfSample, 1}, stop)) {
      return std::nullopt;
    }
    steps.push_back(
        {start + k * test, library[best[k]].text, bestFigures[k].tally, outOfSample.tally});
  }
  return steps;
}

std::optional<WalkStep> RunWalkStep(const std::vector<lottery::Draw>& draws,
                                    const search::SearchSettings& settings,
                                    const std::vector<std::string>& formulas,
                                    StepPlacement placement, std::size_t step, std::size_t training,
                                    std::size_t test, const std::atomic<bool>& stop) {
  auto steps = RunWalkSteps(draws, settings, search::CompileCandidates(formulas), placement, step,
                            1, training, test, stop);
  if (!steps) return std::nullopt;
  return std::move(steps->front());
}

// Example: 100 steps give 6 a job; fewer than 32 give 1, and 256 or more give 16.
std::size_t StepsPerJob(std::size_t steps) { return std::clamp<std::size_t>(steps / 16, 1, 16); }

PooledSteps PoolSteps(const std::vector<WalkStep>& steps, double chance) {
  PooledSteps pooled;
  pooled.chance = chance;
  for (const WalkStep& s : steps) {
    pooled.inSample.hits += s.inSample.hits;
    pooled.inSample.misses += s.inSample.misses;
    pooled.outOfSample.hits += s.outOfSample.hits;
    pooled.outOfSample.misses += s.outOfSample.misses;
  }
  // Only the out-of-sample hits are tested, since each training best was chosen for its in-sample
  // rate.
  pooled.tail =
      stats::BinomialUpperTail(pooled.outOfSample.hits, pooled.outOfSample.plans(), chance);
  return pooled;
}

std::string PooledText(const PooledSteps& pooled) {
  return "样本内 " + stats::PercentText(Rate(pooled.inSample)) + "，样本外 " +
         stats::PercentText(Rate(pooled.outOfSample)) + "，偶然期望 " +
         stats::PercentText(pooled.chance) + "，样本外 p=" + stats::TailText(pooled.tail);
}

double Rate(const search::Tally& tally) {
  // A tally without plans rates 0 instead of dividing by zero.
  return tally.plans() == 0 ? 0 : static_cast<double>(tally.hits) / tally.plans();
}

}  // namespace backtest
