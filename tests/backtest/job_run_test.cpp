/*
 * Checks that JobRun runs each of a given number of indexed jobs exactly once on one, two and five
 * threads, that a run of no jobs is done at once, and that after Stop only jobs that returned true
 * count in Completed and Finished.
 */
#include "backtest/job_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <thread>

namespace backtest {
namespace {

TEST(JobRun, RunsEveryJobOnceOnEveryThreadCount) {
  for (unsigned threads : {1u, 2u, 5u}) {
    std::vector<std::atomic<int>> runs(300);
    JobRun run(
        runs.size(),
        [&](std::size_t i, const std::atomic<bool>&) {
          runs[i].fetch_add(1);
          return true;
        },
        {}, threads);
    // The test expects the run to be done by the time Finished is read, with no wait or Stop in
    // between.
    const auto& finished = run.Finished();
    EXPECT_TRUE(run.Done());
    EXPECT_EQ(run.Completed(), runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].load(), 1) << i;
      EXPECT_TRUE(finished[i]);
    }
  }
}

TEST(JobRun, NoJobIsDoneAtOnce) {
  JobRun run(0, [](std::size_t, const std::atomic<bool>&) { return true; });
  EXPECT_TRUE(run.Finished().empty());
  EXPECT_TRUE(run.Done());
}

// A job that gives up on the stop is not finished; those before it are.
TEST(JobRun, StopLeavesTheUnfinishedJobsOut) {
  std::atomic<int> started{0};
  JobRun run(
      1000,
      [&](std::size_t i, const std::atomic<bool>& stop) {
        started.fetch_add(1);
        if (i < 10) return true;
        while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
      },
      {}, 2);
  while (run.Completed() < 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  run.Stop();
  const auto& finished = run.Finished();
  EXPECT_TRUE(run.Done());
  EXPECT_EQ(run.Completed(), 10u);
  EXPECT_EQ(std::accumulate(finished.begin(), finished.end(), 0), 10);
  // With two threads, once jobs 0 to 9 finish each thread can start at most one blocking job
  // before Stop, so ten plus two gives the bound of twelve.
  EXPECT_LE(started.load(), 12);
}

}  // namespace
}  // namespace backtest
