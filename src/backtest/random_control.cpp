/*
 * Supplies the random control: synthetic draws with uniform digits under the real issues, the best
 * formula rate over a set of draws, and the comparison of the real best with the synthetic bests
 * as an empirical p-value in a summary line.
 */
#include "backtest/random_control.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "backtest/walk_forward.h"
#include "stats/figure_text.h"

namespace backtest {

std::vector<lottery::Draw> FairDraws(const std::vector<lottery::Draw>& like, std::uint64_t seed,
                                     std::size_t group) {
  // Seed and group are each split into two 32-bit words, so values differing only in their high
  // bits still give different sequences.
  std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                         static_cast<std::uint32_t>(group),
                         static_cast<std::uint32_t>(std::uint64_t{group} >> 32)};
  std::mt19937 random(sequence);
  std::uniform_int_distribution<int> digit(0, 9);
  std::vector<lottery::Draw> draws;
  draws.reserve(like.size());
  for (const lottery::Draw& d : like) {
    // A draw with an empty code gets five digits; otherwise the length matches the real code.
    std::string code(d.code.size() == 0 ? 5 : d.code.size(), '0');
    for (char& c : code) c = static_cast<char>('0' + digit(random));
    draws.push_back({d.issue, std::move(code)});
  }
  return draws;
}

std::optional<search::Tally> BestRate(const std::vector<lottery::Draw>& draws,
                                      const search::SearchSettings& settings,
                                      const std::vector<std::string>& formulas,
                                      const std::atomic<bool>& stop) {
  return BestRate(draws, settings, search::CompileCandidates(formulas), stop);
}

std::optional<search::Tally> BestRate(const std::vector<lottery::Draw>& draws,
                                      const search::SearchSettings& settings,
                                      const std::vector<search::CompiledCandidate>& library,
                                      const std::atomic<bool>& stop) {
  // One scorer over these draws serves every formula.
  const search::CandidateScorer scorer(search::SearchSource(draws), settings);
  search::Tally best;
  for (const search::CompiledCandidate& candidate : library) {
    // Checked between formulas, so a stop takes effect after at most one more score.
    if (stop.load(std::memory_order_relaxed)) return std::nullopt;
    const search::Tally tally = scorer.Score(candidate);
    // best is replaced only when it rates below the new tally, so on a tie the earlier formula
    // stays.
    if (!RateAtLeast(best, tally)) best = tally;
  }
  return best;
}

bool RateAtLeast(const search::Tally& a, const search::Tally& b) {
  if (b.plans() == 0) return true;
  // With no plans of its own, a counts as at least b only when b has no hit.
  if (a.plans() == 0) return b.hits == 0;
  // Cross-multiplied in 64 bits to compare hits over plans without rounding: 45 of 50 against 90
  // of 100 gives 4500 >= 4500, true.
  return std::int64_t{a.hits} * b.plans() >= std::int64_t{b.hits} * a.plans();
}

double AdjustedP(const std::vector<search::Tally>& synthetic, const search::Tally& real) {
  const auto atLeast =
      std::count_if(synthetic.begin(), synthetic.end(),
                    [&real](const search::Tally& t) { return RateAtLeast(t, real); });
  // The real result counts as one of the draws: 3 of 199 synthetic bests at or above it give (1 +
  // 3) / (1 + 199) = 0.02, and the value is never 0.
  return static_cast<double>(1 + atLeast) / static_cast<double>(1 + synthetic.size());
}

std::string RandomControlText(const std::vector<search::Tally>& synthetic,
                              const search::Tally& real, std::uint64_t seed) {
  if (synthetic.empty()) return {};
  std::vector<double> rates;
  for (const search::Tally& t : synthetic) rates.push_back(Rate(t));
  std::sort(rates.begin(), rates.end());
  const std::size_t n = rates.size();
  // Middle value for odd n, mean of the two middle ones for even; with rates sorted, rates.back()
  // is the highest.
  const double median = n % 2 == 1 ? rates[n / 2] : (rates[n / 2 - 1] + rates[n / 2]) / 2;
  char p[32];
  std::snprintf(p, sizeof p, "%.3f", AdjustedP(synthetic, real));
  return "随机开奖 " + std::to_string(n) + " 组：偶然最优中位 " + stats::PercentText(median) +
         "，最高 " + stats::PercentText(rates.back()) + "；实际最优 " +
         stats::PercentText(Rate(real)) + "，调整后 p=" + p + "，种子 " + std::to_string(seed);
}

}  // namespace backtest
