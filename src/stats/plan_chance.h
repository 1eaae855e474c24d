#pragma once

#include "plan/plan_settings.h"

namespace stats {

// The chance that one fair draw hits a plan: `play` as the plan rules number
// it (the method for the position kind, the play type for the others) with
// codeCount codes in each predicted set. A play the rules never judge a hit
// has chance 0.
double DrawChance(plan::PlanKind kind, int play, int codeCount);

// The chance that a plan held for `periods` draws hits: 1 - (1 - q)^N.
double PlanChance(double drawChance, int periods);

}  // namespace stats
