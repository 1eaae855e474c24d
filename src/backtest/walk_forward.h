#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "plan/draw.h"
#include "search/candidate_score.h"
#include "search/compiled_candidate.h"
#include "search/plan_tally.h"

namespace backtest {

// The steps of a walk-forward test over `draws` draws, oldest first, each
// training on `training` draws and testing on the `test` after them: `count`
// steps, the first starting at `offset`, placed so that the last test block
// ends with the newest draw. No step when the draws are fewer than one step.
struct StepPlacement {
  std::size_t offset = 0;
  std::size_t count = 0;
  bool operator==(const StepPlacement&) const = default;
};
StepPlacement PlaceSteps(std::size_t draws, std::size_t training, std::size_t test);

// One step: the best formula of its training draws, ranked as the backtest
// ranks its rows, and how it did there and on the test draws after them.
struct WalkStep {
  std::size_t trainingStart = 0;  // index of the first training draw
  std::string formula;
  search::Tally inSample;
  search::Tally outOfSample;
};

// Steps first .. first+count-1 of the placement over `draws`, with the
// library compiled once for the whole test; nullopt when stop was set first
// or there is no formula. The steps' training draws overlap, and the draws
// they share are evaluated once.
std::optional<std::vector<WalkStep>> RunWalkSteps(
    const std::vector<lottery::Draw>& draws, const search::SearchSettings& settings,
    const std::vector<search::CompiledCandidate>& library, StepPlacement placement,
    std::size_t first, std::size_t count, std::size_t training, std::size_t test,
    const std::atomic<bool>& stop);

// Step `step` alone.
std::optional<WalkStep> RunWalkStep(const std::vector<lottery::Draw>& draws,
                                    const search::SearchSettings& settings,
                                    const std::vector<std::string>& formulas,
                                    StepPlacement placement, std::size_t step, std::size_t training,
                                    std::size_t test, const std::atomic<bool>& stop);

// How many steps one job of a test of `steps` runs: enough to share most of
// their training draws, few enough that every core gets its part.
std::size_t StepsPerJob(std::size_t steps);

// The steps' plans summed, and how likely luck alone hits as often out of
// sample: `chance` is that of one plan on fair draws.
struct PooledSteps {
  search::Tally inSample;
  search::Tally outOfSample;
  double chance = 0;
  double tail = 1;  // P(X >= out-of-sample hits)
};
PooledSteps PoolSteps(const std::vector<WalkStep>& steps, double chance);

// "样本内 92.4%，样本外 87.1%，偶然期望 87.0%，样本外 p=0.412".
std::string PooledText(const PooledSteps& pooled);

// hits / plans, 0 without a plan.
double Rate(const search::Tally& tally);

}  // namespace backtest
