#pragma once

#include <algorithm>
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
// drawCount exist (base is one of them).
template <typename IsHitAt>
Outcome ScanWindow(std::size_t base, std::size_t periods, std::size_t drawCount,
                   IsHitAt&& isHitAt) {
  const std::size_t last = std::min(base + periods, drawCount - 1);
  for (std::size_t i = base + 1; i <= last; ++i) {
    if (isHitAt(i)) return {true, i - base};
  }
  return {false, periods};
}

// The replay of plans over drawCount draws, oldest first, with windows of
// `periods` draws, as the plan pages, the search and the backtest count it.
// The first plan is based at the oldest draw, each next one at the draw its
// predecessor ended on. outcomeAt(b) judges the plan based at b, giving an
// Outcome or a type with its hit and step and whatever else its caller keeps
// of the plan; every judged plan goes to judged(b, outcome) in order. The
// walk ends with the plan whose window runs past the newest draw without a
// hit, handed to pending(b, outcome) and counted neither way. Without
// periods no draw is judged: the plan based at the oldest draw is a miss
// once per draw, and none is pending. stopped(b) is asked before each plan
// and may end the walk there, which then returns false; how seldom it reads
// a stop request is its own choice.
template <typename OutcomeAt, typename Judged, typename Pending, typename Stopped>
bool WalkPlans(std::size_t drawCount, std::size_t periods, OutcomeAt&& outcomeAt, Judged&& judged,
               Pending&& pending, Stopped&& stopped) {
  if (periods == 0) {
    for (std::size_t plans = 0; plans < drawCount; ++plans) {
      if (stopped(0)) return false;
      judged(0, outcomeAt(0));
    }
    return true;
  }
  // While the window fits, every plan is judged; every step is at least one
  // draw, and the plan based at the newest draw is pending at the latest.
  std::size_t b = 0;
  for (const std::size_t whole = drawCount > periods ? drawCount - periods : 0; b < whole;) {
    if (stopped(b)) return false;
    const auto outcome = outcomeAt(b);
    judged(b, outcome);
    b += outcome.step;
  }
  while (b < drawCount) {
    if (stopped(b)) return false;
    const auto outcome = outcomeAt(b);
    if (!outcome.hit) {
      pending(b, outcome);
      return true;
    }
    judged(b, outcome);
    b += outcome.step;
  }
  return true;
}

}  // namespace plan
