#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plan/draw.h"
#include "search/candidate_score.h"
#include "search/compiled_candidate.h"
#include "search/plan_tally.h"

namespace backtest {

// Synthetic group `group` of a run seeded with `seed`: the issues of `like`
// with every digit drawn uniformly. A group depends on nothing else, so a
// run repeats whatever the threads.
std::vector<lottery::Draw> FairDraws(const std::vector<lottery::Draw>& like, std::uint64_t seed,
                                     std::size_t group);

// The best rate among the formulas' rows over the draws (the most hits over
// plans), as a tally; nullopt when stop was set first.
std::optional<search::Tally> BestRate(const std::vector<lottery::Draw>& draws,
                                      const search::SearchSettings& settings,
                                      const std::vector<std::string>& formulas,
                                      const std::atomic<bool>& stop);
// The same with the library compiled once for the whole test.
std::optional<search::Tally> BestRate(const std::vector<lottery::Draw>& draws,
                                      const search::SearchSettings& settings,
                                      const std::vector<search::CompiledCandidate>& library,
                                      const std::atomic<bool>& stop);

// a's rate at least b's, exactly.
bool RateAtLeast(const search::Tally& a, const search::Tally& b);

// (1 + the synthetic bests at or above the real one) / (1 + their number).
double AdjustedP(const std::vector<search::Tally>& synthetic, const search::Tally& real);

// "随机开奖 200 组：偶然最优中位 91.2%，最高 94.0%；实际最优 92.4%，调整后 p=0.413，种子 20261211";
// empty without a group.
std::string RandomControlText(const std::vector<search::Tally>& synthetic,
                              const search::Tally& real, std::uint64_t seed);

}  // namespace backtest
