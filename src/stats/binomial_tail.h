#pragma once

#include <cstdint>

namespace stats {

// P(X >= hits) for X binomial over `trials` independent trials of chance
// `chance` each: how often luck alone does at least as well. Exactly 1 for
// hits <= 0 and 0 for hits > trials; a chance outside [0, 1] counts as the
// nearer end, NaN as 0. Accurate to a few units in the last place of a double
// for up to millions of trials and tails down to 1e-300.
double BinomialUpperTail(std::int64_t hits, std::int64_t trials, double chance);

}  // namespace stats
