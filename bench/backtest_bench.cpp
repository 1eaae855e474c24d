// The long-range backtest: the shipped library's 6000 formulas replayed with
// every statistic (定位胆 个位 5码 3期) over 100,000 draws and over 180, on
// every core; beside it the same replay on one core and the plain
// plan-engine path (ScoreCandidatePlain), per formula and draw, for the ratio.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "backtest/backtest_run.h"
#include "backtest/job_run.h"
#include "backtest/random_control.h"
#include "backtest/walk_forward.h"
#include "search/candidate_score.h"
#include "search/compiled_candidate.h"
#include "search/formula_library.h"

namespace {

std::uint32_t Next(std::uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

std::vector<lottery::Draw> Draws(std::int64_t n) {
  std::vector<lottery::Draw> draws;
  draws.reserve(static_cast<std::size_t>(n));
  std::uint32_t state = 20140301;
  for (std::int64_t i = 0; i < n; ++i) {
    char digits[6];
    std::snprintf(digits, sizeof digits, "%05u", Next(state) % 100000);
    draws.push_back({"20140301-001", digits});
  }
  return draws;
}

const std::vector<std::string>& Library() {
  static const std::vector<std::string> formulas = [] {
    auto read = search::ReadFormulaLibrary(LANZHOU_BENCH_BIN_DIR, 6000);
    return read.ok() ? std::move(read.value()) : std::vector<std::string>();
  }();
  return formulas;
}

const search::SearchSettings kSettings{plan::PlanKind::Position, 5, 3, 5, plan::kMethodDigits};

void Count(benchmark::State& state, std::size_t formulas, std::int64_t draws) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formulas) * draws);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxRssMiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// Everything a click starts: the draws prepared, every formula replayed on
// every core, the rows collected in formula order.
void BM_Backtest(benchmark::State& state) {
  const auto draws = Draws(state.range(0));
  const auto& formulas = Library();
  if (formulas.size() != 6000) state.SkipWithError("formula library missing");
  for (auto _ : state) {
    auto rows = backtest::RunBacktest(draws, kSettings, formulas);
    benchmark::DoNotOptimize(rows.data());
  }
  Count(state, formulas.size(), state.range(0));
}
BENCHMARK(BM_Backtest)
    ->Arg(180)
    ->Arg(100000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same on one worker: the cost per core, and the yardstick of the ratio.
void BM_BacktestOneCore(benchmark::State& state) {
  const auto draws = Draws(state.range(0));
  const auto& formulas = Library();
  for (auto _ : state) {
    auto rows = backtest::RunBacktest(draws, kSettings, formulas, 1);
    benchmark::DoNotOptimize(rows.data());
  }
  Count(state, formulas.size(), state.range(0));
}
BENCHMARK(BM_BacktestOneCore)
    ->Arg(180)
    ->Arg(100000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The plain path, one thread, over the first formulas (all of them would
// take minutes over 100,000 draws): compare items per second.
void BM_BacktestPlain(benchmark::State& state) {
  const auto draws = Draws(state.range(0));
  const auto& library = Library();
  const std::size_t count = state.range(0) > 1000 ? 30 : library.size();
  const std::vector<std::string> formulas(library.begin(),
                                          library.begin() + static_cast<long>(count));
  for (auto _ : state) {
    int hits = 0;
    for (const auto& f : formulas) hits += search::ScoreCandidatePlain(draws, kSettings, f).hits;
    benchmark::DoNotOptimize(hits);
  }
  Count(state, formulas.size(), state.range(0));
}
BENCHMARK(BM_BacktestPlain)->Arg(180)->Arg(100000)->Unit(benchmark::kMillisecond);

// The longest archive the page offers with "全部": a million draws.
void BM_BacktestMillion(benchmark::State& state) {
  const auto draws = Draws(1000000);
  const auto& library = Library();
  const std::vector<std::string> formulas(library.begin(), library.begin() + 600);
  for (auto _ : state) {
    auto rows = backtest::RunBacktest(draws, kSettings, formulas);
    benchmark::DoNotOptimize(rows.data());
  }
  Count(state, formulas.size(), 1000000);
}
BENCHMARK(BM_BacktestMillion)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The 检验 page's walk forward over 100,000 draws with the page's defaults
// (定位胆 个位 4码 4期, 180 training and 120 test draws): 831 library
// searches of 180 draws, each with a replay of 120, on every core.
const search::SearchSettings kPageSettings{plan::PlanKind::Position, 4, 4, 5, plan::kMethodDigits};

void BM_WalkForward(benchmark::State& state) {
  const auto draws = Draws(100000);
  const auto& formulas = Library();
  const backtest::StepPlacement placement = backtest::PlaceSteps(draws.size(), 180, 120);
  for (auto _ : state) {
    // As the page runs it: the library compiled once, the steps shared out
    // in jobs of a few.
    const auto library = search::CompileCandidates(formulas);
    const std::size_t perJob = backtest::StepsPerJob(placement.count);
    const std::size_t jobs = (placement.count + perJob - 1) / perJob;
    std::vector<std::optional<std::vector<backtest::WalkStep>>> steps(jobs);
    backtest::JobRun run(jobs, [&](std::size_t job, const std::atomic<bool>& stop) {
      const std::size_t first = job * perJob;
      steps[job] =
          backtest::RunWalkSteps(draws, kPageSettings, library, placement, first,
                                 std::min(perJob, placement.count - first), 180, 120, stop);
      return steps[job].has_value();
    });
    benchmark::DoNotOptimize(run.Finished().data());
  }
  Count(state, formulas.size() * placement.count, 180);
}
BENCHMARK(BM_WalkForward)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The random control: 1000 fair histories of 180 draws, the library's best
// rate on each, on every core.
void BM_RandomControl(benchmark::State& state) {
  const auto like = Draws(180);
  const auto& formulas = Library();
  constexpr std::size_t kGroups = 1000;
  for (auto _ : state) {
    const auto library = search::CompileCandidates(formulas);
    std::vector<search::Tally> bests(kGroups);
    backtest::JobRun run(kGroups, [&](std::size_t g, const std::atomic<bool>& stop) {
      auto best =
          backtest::BestRate(backtest::FairDraws(like, 20261211, g), kPageSettings, library, stop);
      if (best) bests[g] = *best;
      return best.has_value();
    });
    benchmark::DoNotOptimize(run.Finished().data());
  }
  Count(state, formulas.size() * kGroups, 180);
}
BENCHMARK(BM_RandomControl)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// One library search of 180 draws on one thread: the unit both tests repeat.
void BM_LibrarySearch180(benchmark::State& state) {
  const auto draws = Draws(180);
  const auto& formulas = Library();
  const auto library = search::CompileCandidates(formulas);
  const std::atomic<bool> stop{false};
  for (auto _ : state) {
    auto best = backtest::BestRate(draws, kPageSettings, library, stop);
    benchmark::DoNotOptimize(best);
  }
  Count(state, formulas.size(), 180);
}
BENCHMARK(BM_LibrarySearch180)->Unit(benchmark::kMillisecond);

}  // namespace
