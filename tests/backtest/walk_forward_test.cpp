// The walk-forward test's steps and pooled figures, against a replay written
// here on the plan rules alone.
#include "backtest/walk_forward.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "backtest/backtest_ranking.h"
#include "plan/reference_formula.h"
#include "stats/binomial_tail.h"

namespace backtest {
namespace {

// Worked case: 1000 draws with 180 training and 120 test need 300 for the first step and 120 for
// each further one; (1000 − 300) / 120 is 5 remainder 100, so six steps after 100 unused draws.
TEST(PlaceSteps, LastTestBlockEndsWithTheNewestDraw) {
  const struct {
    std::size_t draws, training, test;
    StepPlacement expected;
  } cases[] = {
      {299, 180, 120, {0, 0}},     // fewer than one step
      {0, 180, 120, {0, 0}},       // no draw
      {300, 180, 120, {0, 1}},     // exactly one step
      {419, 180, 120, {119, 1}},   // one step, the oldest 119 draws unused
      {420, 180, 120, {0, 2}},     // two steps, nothing left over
      {1000, 180, 120, {100, 6}},  // a remainder before the first step
      {100000, 180, 120, {100, 831}}, {90, 60, 30, {0, 1}},
      {100, 60, 30, {10, 1}},         {10, 0, 0, {0, 0}},  // a test block of nothing is no step
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.draws << " " << c.training << " " << c.test);
    const StepPlacement p = PlaceSteps(c.draws, c.training, c.test);
    EXPECT_EQ(p, c.expected);
    if (p.count > 0) {
      // The last step's test block ends at the newest draw, e.g. 100 + 5·120 + 180 + 120 = 1000.
      EXPECT_EQ(p.offset + (p.count - 1) * c.test + c.training + c.test, c.draws);
      // Any leftover shorter than one test block goes before the first step, so the offset stays
      // under the test length.
      EXPECT_LT(p.offset, c.test);
    }
  }
}

// One plan per base: predicted from it, hit at the first of the next
// `periods` draws whose 个 digit is predicted; the next plan starts there.
search::Tally Replay(const std::vector<std::string>& codes, const std::string& formula,
                     int codeCount, int periods) {
  search::Tally tally;
  for (std::size_t b = 0;;) {
    const std::string set =
        plan::ReferenceEvaluateFormula(codes[b], codeCount, formula).prediction.str();
    std::size_t hitAt = 0;
    // Looks at most `periods` draws ahead and never past the newest; hitAt can stay 0 to mean a
    // miss because the look-ahead starts at b + 1, never at 0.
    for (std::size_t i = b + 1; i <= b + periods && i < codes.size() && hitAt == 0; ++i) {
      if (set.find(codes[i][4]) != std::string::npos) hitAt = i;
    }
    if (hitAt != 0) {
      tally.Add(true);
      b = hitAt;
      continue;
    }
    // A miss whose window runs past the newest draw is unfinished and not counted: with 30 codes
    // and 3 periods, a miss from base 27 sees only draws 28 and 29 and ends the replay.
    if (b + periods >= codes.size()) return tally;
    tally.Add(false);
    b += periods;
  }
}

// The longest run of misses in the same replay.
int LongestMissRun(const std::vector<std::string>& codes, const std::string& formula, int codeCount,
                   int periods) {
  int longest = 0, run = 0;
  for (std::size_t b = 0;;) {
    const std::string set =
        plan::ReferenceEvaluateFormula(codes[b], codeCount, formula).prediction.str();
    std::size_t hitAt = 0;
    for (std::size_t i = b + 1; i <= b + periods && i < codes.size() && hitAt == 0; ++i) {
      if (set.find(codes[i][4]) != std::string::npos) hitAt = i;
    }
    if (hitAt != 0) {
      run = 0;
      b = hitAt;
      continue;
    }
    if (b + periods >= codes.size()) return longest;
    // Misses are counted under the same rule as in Replay, so an unfinished window at the end
    // never lengthens the run; any hit resets it to zero.
    longest = std::max(longest, ++run);
    b += periods;
  }
}

// Makes n draws with uniform five-digit codes under one day label, issues numbered from 001
// upward.
std::vector<lottery::Draw> RandomDraws(std::mt19937& random, std::size_t n) {
  std::vector<lottery::Draw> draws;
  for (std::size_t i = 0; i < n; ++i) {
    char code[8];
    // %05u keeps leading zeros, so every code has five characters and codes[i][4] always exists.
    std::snprintf(code, sizeof code, "%05u", static_cast<unsigned>(random() % 100000));
    // Room for any count: the compiler checks the widest.
    char issue[32];
    std::snprintf(issue, sizeof issue, "20240301-%03zu", i + 1);
    draws.push_back({issue, code});
  }
  return draws;
}

// Rebuilds each step by hand, slicing its training and test blocks and choosing the best formula
// by replay, and expects RunWalkStep to agree on start, formula and both tallies.
TEST(RunWalkStep, TrainsOnItsBlockAndTestsTheBestFormulaOnTheNext) {
  std::mt19937 random(44);
  const std::vector<lottery::Draw> draws = RandomDraws(random, 257);
  std::vector<std::string> codes;
  for (const auto& d : draws) codes.push_back(d.code);
  const std::vector<std::string> formulas{"DCC*657", "CED-762", "AAD*868", "EEA+354",
                                          "BEB+065", "ABC*001", "ECA-333", "BDA+910"};
  const std::size_t training = 60, test = 30;
  const search::SearchSettings settings{plan::PlanKind::Position, 4, 3, 5, plan::kMethodDigits};
  const StepPlacement placement = PlaceSteps(draws.size(), training, test);
  // 257 draws with 60 training and 30 test: (257 − 90) / 30 is 5 remainder 17, so six steps after
  // 17 unused draws.
  ASSERT_EQ(placement, (StepPlacement{17, 6}));
  const std::atomic<bool> stop{false};
  for (std::size_t s = 0; s < placement.count; ++s) {
    SCOPED_TRACE(s);
    // Steps sit one test block apart: step 1 trains on draws 47 to 106 and tests on 107 to 136.
    const std::size_t start = placement.offset + s * test;
    const std::vector<std::string> trainCodes(codes.begin() + start,
                                              codes.begin() + start + training);
    const std::vector<std::string> testCodes(codes.begin() + start + training,
                                             codes.begin() + start + training + test);
    // Best: the highest whole percent, then the shortest longest miss run,
    // then the first in the list.
    std::size_t best = 0;
    for (std::size_t i = 1; i < formulas.size(); ++i) {
      const auto a = Replay(trainCodes, formulas[i], 4, 3),
                 b = Replay(trainCodes, formulas[best], 4, 3);
      // Whole percent by integer division: 29 hits in 31 plans gives 2900 / 31 = 93, so close
      // rates tie and the longest miss run decides.
      const int ar = a.hits * 100 / a.plans(), br = b.hits * 100 / b.plans();
      // Only a strictly shorter run replaces the current best, so on a full tie the earlier
      // formula keeps its place.
      if (ar > br || (ar == br && LongestMissRun(trainCodes, formulas[i], 4, 3) <
                                      LongestMissRun(trainCodes, formulas[best], 4, 3))) {
        best = i;
      }
    }
    const auto step = RunWalkStep(draws, settings, formulas, placement, s, training, test, stop);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->trainingStart, start);
    EXPECT_EQ(step->formula, formulas[best]);
    EXPECT_EQ(step->inSample, Replay(trainCodes, formulas[best], 4, 3));
    EXPECT_EQ(step->outOfSample, Replay(testCodes, formulas[best], 4, 3));
  }
}

// A stop already set, or an empty formula list, must yield no step at all.
TEST(RunWalkStep, GivesUpOnStopAndWithoutFormulas) {
  std::mt19937 random(45);
  const auto draws = RandomDraws(random, 300);
  const search::SearchSettings settings{plan::PlanKind::Position, 4, 3, 5, plan::kMethodDigits};
  const StepPlacement placement = PlaceSteps(draws.size(), 180, 120);
  const std::atomic<bool> stopped{true}, running{false};
  EXPECT_FALSE(RunWalkStep(draws, settings, {"DCC*657"}, placement, 0, 180, 120, stopped));
  EXPECT_FALSE(RunWalkStep(draws, settings, {}, placement, 0, 180, 120, running));
}

// A job of several steps shares their training draws and gives each step as
// it alone would.
TEST(RunWalkSteps, AJobOfStepsGivesEachAsItAloneWould) {
  std::mt19937 random(46);
  const auto draws = RandomDraws(random, 257);
  const std::vector<std::string> formulas{"DCC*657", "CED-762", "AAD*868", "EEA+354",
                                          "BEB+065", "ABC*001", "ECA-333", "BDA+910"};
  const search::SearchSettings settings{plan::PlanKind::Position, 4, 3, 5, plan::kMethodDigits};
  const StepPlacement placement = PlaceSteps(draws.size(), 60, 30);
  const std::atomic<bool> stop{false};
  // The 1 and 4 are the first step's index and the number of steps in the job, as the comparison
  // with step 1 + k alone shows.
  const auto steps = RunWalkSteps(draws, settings, search::CompileCandidates(formulas), placement,
                                  1, 4, 60, 30, stop);
  ASSERT_TRUE(steps);
  ASSERT_EQ(steps->size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto alone = RunWalkStep(draws, settings, formulas, placement, 1 + k, 60, 30, stop);
    ASSERT_TRUE(alone);
    EXPECT_EQ((*steps)[k].trainingStart, alone->trainingStart);
    EXPECT_EQ((*steps)[k].formula, alone->formula);
    EXPECT_EQ((*steps)[k].inSample, alone->inSample);
    EXPECT_EQ((*steps)[k].outOfSample, alone->outOfSample);
  }
}

// Up to 31 steps give one per job, 32 give two, 100 give six, and 831, the step count of 100000
// draws at 180 and 120, reaches sixteen.
TEST(StepsPerJob, FewStepsOneAJobManyUpToSixteen) {
  const struct {
    std::size_t steps, perJob;
  } cases[] = {{0, 1}, {1, 1}, {31, 1}, {32, 2}, {100, 6}, {831, 16}};
  for (const auto& c : cases) EXPECT_EQ(StepsPerJob(c.steps), c.perJob) << c.steps;
}

TEST(PoolSteps, SumsThePlansAndTakesTheTailOfTheOutOfSampleHits) {
  // Each step holds its start, formula, in-sample tally and out-of-sample tally; a tally is hits
  // then misses, so 30 and 2 is 30 hits in 32 plans.
  const std::vector<WalkStep> steps{{0, "A", {30, 2}, {20, 6}}, {120, "B", {28, 4}, {25, 3}}};
  const PooledSteps pooled = PoolSteps(steps, 0.87);
  EXPECT_EQ(pooled.inSample, (search::Tally{58, 6}));
  EXPECT_EQ(pooled.outOfSample, (search::Tally{45, 9}));
  // The tail is taken on 45 out-of-sample hits in 45 + 9 = 54 plans at the chance rate 0.87.
  EXPECT_DOUBLE_EQ(pooled.tail, stats::BinomialUpperTail(45, 54, 0.87));
  // 58/64, 45/54; the tail well above a thousandth.
  ASSERT_GT(pooled.tail, 0.001);
  char tail[16];
  // The text shows the p-value to three decimals, so the expected string is built by formatting
  // the same value.
  std::snprintf(tail, sizeof tail, "%.3f", pooled.tail);
  EXPECT_EQ(PooledText(pooled),
            std::string("样本内 90.6%，样本外 83.3%，偶然期望 87.0%，样本外 p=") + tail);
  // With no steps both rates read 0.0% and the p-value 1.000, while the chance rate still shows
  // the given 0.5.
  EXPECT_EQ(PooledText(PoolSteps({}, 0.5)),
            "样本内 0.0%，样本外 0.0%，偶然期望 50.0%，样本外 p=1.000");
}

// On fair draws a frozen formula is a fair guess: the pooled out-of-sample
// hits fall outside the chance band (two-sided 5%) about one time in twenty.
TEST(WalkForward, OnFairDrawsTheOutOfSampleRateStaysInTheChanceBand) {
  std::mt19937 random(2026);
  const std::vector<std::string> formulas{"DCC*657", "CED-762", "AAD*868", "EEA+354", "BEB+065",
                                          "ABC*001", "ECA-333", "BDA+910", "CCB*451", "DEA-027"};
  // Five codes over one period predict 5 of the 10 digits, so a fair draw is hit with chance 0.5,
  // the rate passed to PoolSteps.
  const search::SearchSettings settings{plan::PlanKind::Position, 5, 1, 5, plan::kMethodDigits};
  const std::atomic<bool> stop{false};
  int inside = 0;
  constexpr int kTrials = 40;
  for (int trial = 0; trial < kTrials; ++trial) {
    const auto draws = RandomDraws(random, 1000);
    // 1000 draws at 120 and 60: (1000 − 180) / 60 is 13 remainder 40, so fourteen steps after 40
    // unused draws.
    const StepPlacement placement = PlaceSteps(draws.size(), 120, 60);
    std::vector<WalkStep> steps;
    for (std::size_t s = 0; s < placement.count; ++s) {
      steps.push_back(*RunWalkStep(draws, settings, formulas, placement, s, 120, 60, stop));
    }
    const PooledSteps pooled = PoolSteps(steps, 0.5);
    const double upper = pooled.tail;
    // 1 − P(X ≥ hits + 1) is P(X ≤ hits), the lower tail, so each side is compared with 2.5% for a
    // two-sided 5% band.
    const double lower =
        1 - stats::BinomialUpperTail(pooled.outOfSample.hits + 1, pooled.outOfSample.plans(), 0.5);
    inside += upper > 0.025 && lower > 0.025;
  }
  // About 38 of 40 trials are expected inside; requiring 32 leaves room for chance across the
  // trials themselves.
  EXPECT_GE(inside, kTrials * 8 / 10) << inside << " of " << kTrials;
}

}  // namespace
}  // namespace backtest
