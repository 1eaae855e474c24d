#include "backtest/walk_forward.h"

#include "backtest/backtest_ranking.h"
#include "stats/binomial_tail.h"
#include "stats/figure_text.h"

namespace backtest {
namespace {

std::vector<lottery::Draw> Slice(const std::vector<lottery::Draw>& draws, std::size_t first,
                                 std::size_t count) {
  const auto begin = draws.begin() + static_cast<std::ptrdiff_t>(first);
  return {begin, begin + static_cast<std::ptrdiff_t>(count)};
}

}  // namespace

StepPlacement PlaceSteps(std::size_t draws, std::size_t training, std::size_t test) {
  if (test == 0 || draws < training + test) return {};
  const std::size_t count = (draws - training) / test;
  return {draws - training - count * test, count};
}

std::optional<WalkStep> RunWalkStep(const std::vector<lottery::Draw>& draws,
                                    const search::SearchSettings& settings,
                                    const std::vector<std::string>& formulas,
                                    StepPlacement placement, std::size_t step, std::size_t training,
                                    std::size_t test, const std::atomic<bool>& stop) {
  if (formulas.empty()) return std::nullopt;
  const std::size_t start = placement.offset + step * test;
  const search::CandidateScorer trainer(search::SearchSource(Slice(draws, start, training)),
                                        settings);
  std::size_t best = 0;
  search::Streaks bestFigures;
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    const auto figures = trainer.ScoreStreaks(formulas[i], stop);
    if (!figures) return std::nullopt;
    if (i == 0 || RanksBefore(*figures, i, bestFigures, best)) {
      best = i;
      bestFigures = *figures;
    }
  }
  // Frozen: the test draws see only the formula, never what trained it.
  const search::CandidateScorer tester(search::SearchSource(Slice(draws, start + training, test)),
                                       settings);
  return WalkStep{start, formulas[best], bestFigures.tally, tester.Score(formulas[best])};
}

PooledSteps PoolSteps(const std::vector<WalkStep>& steps, double chance) {
  PooledSteps pooled;
  pooled.chance = chance;
  for (const WalkStep& s : steps) {
    pooled.inSample.hits += s.inSample.hits;
    pooled.inSample.misses += s.inSample.misses;
    pooled.outOfSample.hits += s.outOfSample.hits;
    pooled.outOfSample.misses += s.outOfSample.misses;
  }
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
  return tally.plans() == 0 ? 0 : static_cast<double>(tally.hits) / tally.plans();
}

}  // namespace backtest
