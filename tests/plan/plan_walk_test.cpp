#include "plan/plan_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace plan {
namespace {

// A walk over draws of which `hits` are hits for every plan, written as
// "b+ b- ... pending p": each judged plan by its base and outcome.
std::string Walk(std::size_t drawCount, std::size_t periods, std::set<std::size_t> hits,
                 std::size_t stopAt = SIZE_MAX) {
  std::string walk;
  const bool finished = WalkPlans(
      drawCount, periods,
      [&](std::size_t b) {
        return ScanWindow(b, periods, drawCount, [&](std::size_t i) { return hits.count(i) > 0; });
      },
      [&](std::size_t b, const Outcome& outcome) {
        walk += std::to_string(b) + (outcome.hit ? "+" : "-") + " ";
      },
      [&](std::size_t b, const Outcome&) { walk += "pending " + std::to_string(b); },
      [&](std::size_t b) { return b >= stopAt; });
  return finished ? walk : walk + "stopped";
}

TEST(WalkPlans, EachPlanStartsWhereTheLastEnded) {
  const struct {
    std::size_t drawCount, periods;
    std::set<std::size_t> hits;
    const char* walk;
  } cases[] = {
      // A hit moves to the hit draw, a miss to the window's last draw.
      {8, 3, {1, 6}, "0+ 1- 4+ pending 6"},
      // A hit on the newest draw is judged; the plan based there is pending.
      {5, 2, {2, 4}, "0+ 2+ pending 4"},
      // A window past the newest draw with a hit inside the source is judged.
      {6, 4, {5}, "0- 4+ pending 5"},
      {1, 1, {}, "pending 0"},
      {0, 3, {}, ""},
      // Without periods no draw is judged: one miss on the oldest draw per draw.
      {3, 0, {1}, "0- 0- 0- "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Walk(c.drawCount, c.periods, c.hits), c.walk) << c.drawCount << " " << c.periods;
  }
}

TEST(WalkPlans, AStopEndsTheWalkBeforeThePlanItIsAskedAbout) {
  EXPECT_EQ(Walk(8, 1, {}, 3), "0- 1- 2- stopped");
  EXPECT_EQ(Walk(8, 1, {}, 0), "stopped");
}

}  // namespace
}  // namespace plan
