#pragma once

#include <cstddef>

namespace plan {

// What the plan based at draw b comes to. It is judged by the draws
// b+1 .. b+N alone, whatever path the replay took to b, so an outcome can be
// worked out for any base, one at a time or a block of bases at once: a hit
// on the first of those draws that hits, else a miss ending on the window's
// last draw. Draws past the newest never hit.
struct Outcome {
  bool hit = false;
  std::size_t step = 0;  // from the base to the hit draw, or N
};

// The outcome of the plan based at `base` with a window of `periods` draws,
// testing them in turn: isHitAt(i) judges draw i, and only draws below
// drawCount exist.
template <typename IsHitAt>
Outcome ScanWindow(std::size_t base, std::size_t periods, std::size_t drawCount,
                   IsHitAt&& isHitAt) {
  for (std::size_t k = 1; k <= periods && base + k < drawCount; ++k) {
    if (isHitAt(base + k)) return {true, k};
  }
  return {false, periods};
}

// The replay of plans over drawCount draws, oldest first, with windows of
// `periods` draws, as the plan pages, the search and the backtest count it.
// The first plan is based at the oldest draw, each next one at the draw its
// predecessor ended on. outcomeAt(b) judges the plan based at b, and every
// judged plan goes to judged(b, outcome) in order. The walk ends with the
// plan whose window runs past the newest draw without a hit, handed to
// pending(b) and counted neither way, or after drawCount plans, which only
// matters when periods is 0 and every plan is a miss on the same base.
// stopped(b) is asked before each plan and may end the walk there, which
// then returns false; how seldom it reads a stop request is its own choice.
template <typename OutcomeAt, typename Judged, typename Pending, typename Stopped>
bool WalkPlans(std::size_t drawCount, std::size_t periods, OutcomeAt&& outcomeAt, Judged&& judged,
               Pending&& pending, Stopped&& stopped) {
  std::size_t b = 0;
  for (std::size_t plans = 0; plans < drawCount; ++plans) {
    if (stopped(b)) return false;
    const Outcome outcome = outcomeAt(b);
    if (!outcome.hit && b + periods >= drawCount) {
      pending(b);
      return true;
    }
    judged(b, outcome);
    b += outcome.step;
  }
  return true;
}

}  // namespace plan
