#include "stats/plan_chance.h"

#include <algorithm>
#include <cmath>

namespace stats {

double DrawChance(plan::PlanKind kind, int play, int codeCount) {
  // A prediction holds codeCount distinct digits, all ten past ten.
  const double m = std::clamp(codeCount, 0, 10);
  switch (kind) {
    case plan::PlanKind::Position:
      if (play == plan::kMethodDigits) return m / 10;
      // A class is five of the ten digits, whichever the formula picks.
      if (play >= plan::kMethodBigSmall && play <= plan::kMethodBoth) return 0.5;
      return 0;
    case plan::PlanKind::TwoStar:
      if (play == plan::kTwoStarStraight) return m * m / 100;
      // Both digits in the set and not the same.
      if (play == plan::kTwoStarGroup) return m * (m - 1) / 100;
      return 0;
    case plan::PlanKind::ThreeStar:
      if (play == plan::kThreeStarStraight || play == plan::kThreeStarGroup) {
        return m * m * m / 1000;
      }
      return 0;
  }
  return 0;
}

double PlanChance(double drawChance, int periods) {
  if (periods <= 0 || !(drawChance > 0)) return 0;
  if (!(drawChance < 1)) return 1;
  return -std::expm1(periods * std::log1p(-drawChance));
}

}  // namespace stats
