/*
 * Checks the two chances behind a plan. DrawChance is the chance that one draw hits a plan of a
 * given kind, play and code count; it is held to a hand table and to a count of hits over a
 * thousand draws judged by the plan rules. PlanChance is the chance that a plan held for N draws
 * hits at least once, and it is held to worked values.
 */
#include "stats/plan_chance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "plan/plan_rules.h"

namespace stats {
namespace {

using plan::PlanKind;

// Digit plays add a tenth per code and stop at 1.0, as 12 codes shows. kMethodBigSmall,
// kMethodOddEven and kMethodBoth give 0.5 at the counts tried. Two-star straight with 7 codes is 7
// * 7 / 100, three-star group with 8 is 8^3 / 1000, and straight with 5 is 5^3 / 1000.
TEST(DrawChance, TheTableOfPlays) {
  const struct {
    PlanKind kind;
    int play;
    int codes;
    double chance;
  } cases[] = {
      {PlanKind::Position, plan::kMethodDigits, 4, 0.4},
      {PlanKind::Position, plan::kMethodDigits, 1, 0.1},
      {PlanKind::Position, plan::kMethodDigits, 12, 1.0},  // all ten digits
      {PlanKind::Position, plan::kMethodDigits, 0, 0.0},
      {PlanKind::Position, plan::kMethodBigSmall, 4, 0.5},
      {PlanKind::Position, plan::kMethodOddEven, 9, 0.5},
      {PlanKind::Position, plan::kMethodBoth, 1, 0.5},
      {PlanKind::Position, -1, 4, 0.0},  // no play chosen judges no position
      {PlanKind::Position, 4, 4, 0.0},
      {PlanKind::TwoStar, plan::kTwoStarGroup, 7, 0.42},  // 7 * 6 / 100
      {PlanKind::TwoStar, plan::kTwoStarGroup, 1, 0.0},
      {PlanKind::TwoStar, plan::kTwoStarStraight, 7, 0.49},
      {PlanKind::TwoStar, plan::kTwoStarFrontStraight, 7, 0.0},
      {PlanKind::TwoStar, plan::kTwoStarBigSmall, 7, 0.0},
      {PlanKind::ThreeStar, plan::kThreeStarGroup, 8, 0.512},
      {PlanKind::ThreeStar, plan::kThreeStarStraight, 5, 0.125},
      {PlanKind::ThreeStar, 0, 5, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(c.kind) << " " << c.play << " " << c.codes);
    // The 1e-15 margin leaves room only for rounding, so each figure must be the exact ratio.
    EXPECT_NEAR(DrawChance(c.kind, c.play, c.codes), c.chance, 1e-15);
  }
}

// The chance of every play and code count is the share of all thousand
// endings of a draw that the plan rules call a hit, for real predictions.
TEST(DrawChance, IsTheShareOfDrawsThePlanRulesCallHits) {
  const struct {
    PlanKind kind;
    int plays;
  } kinds[] = {{PlanKind::Position, 4}, {PlanKind::TwoStar, 14}, {PlanKind::ThreeStar, 18}};
  for (const auto& k : kinds) {
    for (int play = 0; play < k.plays; ++play) {
      for (int codes = 1; codes <= 10; ++codes) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(k.kind) << " " << play << " " << codes);
        plan::PlanSettings settings;
        settings.kind = k.kind;
        settings.position = 5;
        // The play goes into both method and playType, so whichever field the kind reads holds it.
        settings.method = play;
        settings.playType = play;
        settings.codeCount = codes;
        const plan::WindowPrediction prediction =
            plan::PredictWindow(settings, "38162", "DCC*657+B");
        int hits = 0;
        for (int ending = 0; ending < 1000; ++ending) {
          char draw[16];
          // "00%03d" yields "00000" to "00999": each three-digit ending appears once, with the
          // first two digits fixed at zero.
          std::snprintf(draw, sizeof draw, "00%03d", ending);
          hits += plan::IsHit(settings, prediction, draw);
        }
        EXPECT_NEAR(DrawChance(k.kind, play, codes), hits / 1000.0, 1e-15);
      }
    }
  }
}

TEST(PlanChance, HeldForNDraws) {
  const struct {
    double draw;
    int periods;
    double plan;
  } cases[] = {
      {0.4, 4, 0.8704},  // 1 - 0.6^4
      {0.5, 1, 0.5},     {0.5, 3, 0.875},
      {0.4, 0, 0.0},  // without periods no plan hits
      {0.0, 10, 0.0},    {1.0, 2, 1.0},
      {1e-18, 3, 3e-18},  // where 1 - (1 - q)^N written out gives 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.draw << " for " << c.periods);
    // The margin is relative, so the zero cases must come out exactly 0, and 3e-18 must be met to
    // within about 3e-32.
    EXPECT_NEAR(PlanChance(c.draw, c.periods), c.plan, c.plan * 1e-14);
  }
}

}  // namespace
}  // namespace stats
