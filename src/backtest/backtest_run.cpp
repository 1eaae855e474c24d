/*
 * Replays every formula of a list over one source of draws on several threads and keeps, per
 * formula, its streak figures and the binomial tail of its hits against the fair plan chance. The
 * constructor starts a lead thread that builds the scorer and then works beside its helper
 * threads. Each worker claims batches of formula indexes from next_, writes only those slots of
 * figures_, tails_ and finished_, and adds to completed_. Stop sets a flag that workers and the
 * scorer check, and Rows joins the lead thread before it reads the slots.
 */
#include "backtest/backtest_run.h"

#include <algorithm>

#include "stats/binomial_tail.h"
#include "stats/plan_chance.h"

namespace backtest {
namespace {

// A worker takes formulas by the batch, each batch about a million base
// draws of work (a few milliseconds): small enough to share the end of the
// list evenly and to show progress, large enough that the workers seldom
// meet on the shared counters.
constexpr std::size_t kBatchWork = 1 << 20;
// Caps a batch on short sources: with 100 draws the work share alone would be 10485 formulas.
constexpr std::size_t kLargestBatch = 64;

std::size_t BatchSize(std::size_t draws) {
  // Example: 20000 draws give 1048576 / 20000 = 52 formulas a batch, and 2,000,000 draws give 0,
  // raised to 1. An empty source counts as one draw, so the division is never by zero.
  return std::clamp<std::size_t>(kBatchWork / std::max<std::size_t>(draws, 1), 1, kLargestBatch);
}

// Steady clock ticks, the unit lastReport_ holds and Report compares.
std::int64_t Now() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

// One value for all formulas: the draw chance for the kind, play and code count, passed with the
// settings' periods to PlanChance.
double FairPlanChance(const search::SearchSettings& settings) {
  return stats::PlanChance(stats::DrawChance(settings.kind, settings.play, settings.codeCount),
                           settings.periods);
}

}  // namespace

BacktestRun::BacktestRun(std::vector<lottery::Draw> source, search::SearchSettings settings,
                         std::vector<std::string> formulas, ProgressFunction onProgress,
                         unsigned threads)
    : formulas_(std::move(formulas)),
      onProgress_(std::move(onProgress)),
      chance_(FairPlanChance(settings)),
      figures_(formulas_.size()),
      tails_(formulas_.size()),
      finished_(formulas_.size(), 0),
      lastReport_(Now()) {
  // hardware_concurrency may report 0, hence the floor of 1.
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // Preparing the draws takes a while on a long archive: off the caller's thread.
  lead_ = std::thread([this, source = std::move(source), settings, threads]() mutable {
    Lead(std::move(source), settings, threads);
  });
}

BacktestRun::~BacktestRun() {
  // Stop before the join, so destruction ends the workers within a batch rather than after the
  // whole list.
  Stop();
  if (lead_.joinable()) lead_.join();
}

void BacktestRun::Lead(std::vector<lottery::Draw> source, search::SearchSettings settings,
                       unsigned threads) {
  // Taken before the draws are moved into the search source.
  const std::size_t batch = BatchSize(source.size());
  search::SearchSource draws(std::move(source));
  // A stop during preparation skips all scoring, but done_ and the last report still follow.
  if (!stop_.load(std::memory_order_relaxed)) {
    const search::CandidateScorer scorer(std::move(draws), settings);
    // No more threads than batches: 100 formulas in batches of 64 need 2, whatever the core count.
    // The lead thread is one of them; with no formula, helpers is 0 and its own Work returns at
    // once.
    const auto helpers = std::min<std::size_t>(threads, (formulas_.size() + batch - 1) / batch);
    std::vector<std::thread> workers;
    for (std::size_t t = 1; t < helpers; ++t) {
      // The scorer is shared by reference and outlives the workers, which are joined below.
      workers.emplace_back([this, &scorer, batch] { Work(scorer, batch); });
    }
    Work(scorer, batch);
    for (auto& worker : workers) worker.join();
  }
  // Release pairs with Done's acquire, so a thread that sees done also sees every finished slot.
  done_.store(true, std::memory_order_release);
  // Made even after a stop, with the final count.
  Report(true);
}

void BacktestRun::Work(const search::CandidateScorer& scorer, std::size_t batch) {
  while (!stop_.load(std::memory_order_relaxed)) {
    // Each worker gets a distinct range; next_ may run past the list, which the next check
    // absorbs.
    const std::size_t first = next_.fetch_add(batch);
    if (first >= formulas_.size()) return;
    const std::size_t end = std::min(first + batch, formulas_.size());
    std::size_t i = first;
    for (; i < end; ++i) {
      const auto figures = scorer.ScoreStreaks(formulas_[i], stop_);
      // No figures: the scorer gave up on stop, and this formula and the rest of the batch stay
      // unfinished.
      if (!figures) break;
      figures_[i] = *figures;
      // Here, on the workers: a long tail costs thousands of terms.
      tails_[i] = stats::BinomialUpperTail(figures->tally.hits, figures->tally.plans(), chance_);
      // Marked last, once figures and tail are both written.
      finished_[i] = 1;
    }
    // i - first counts only what finished, so a cut batch adds its partial count.
    completed_.fetch_add(i - first, std::memory_order_relaxed);
    if (i < end) return;
    Report(false);
  }
}

void BacktestRun::Report(bool last) {
  if (!onProgress_) return;
  if (!last) {
    // One worker reports per interval.
    const std::int64_t now = Now();
    std::int64_t before = lastReport_.load(std::memory_order_relaxed);
    const std::int64_t interval =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(kProgressInterval).count();
    // Too soon since the last report returns; otherwise only the worker whose compare_exchange
    // stores its time reports, and the others return.
    if (now - before < interval || !lastReport_.compare_exchange_strong(before, now)) return;
  }
  onProgress_(Completed());
}

std::vector<BacktestRow> BacktestRun::Rows() {
  // Joining the lead thread waits for every worker, so the plain vectors are read after all their
  // writes.
  if (lead_.joinable()) lead_.join();
  std::vector<BacktestRow> rows;
  for (std::size_t i = 0; i < formulas_.size(); ++i) {
    // Unfinished formulas are left out; each kept row keeps its index in the list.
    if (finished_[i]) rows.push_back({i, formulas_[i], figures_[i], chance_, tails_[i]});
  }
  return rows;
}

std::vector<BacktestRow> RunBacktest(std::vector<lottery::Draw> source,
                                     search::SearchSettings settings,
                                     std::vector<std::string> formulas, unsigned threads) {
  // Without a progress function Report returns at once; Rows waits for the end.
  BacktestRun run(std::move(source), settings, std::move(formulas), {}, threads);
  return run.Rows();
}

}  // namespace backtest
