/*
 * Handles the 检验 page's two tests and its stop button. Each test reads the 回测 page's settings,
 * newest archived draws and formulas through ReadSearch, then hands its jobs to RunJobs. RunJobs
 * disables both test buttons, publishes the JobRun in ctx.backtest.checking for the stop button
 * and keeps the window answering until the run ends. The walk-forward test groups its steps into
 * jobs, then lists and charts the finished steps with their pooled figures. The random control
 * scores the real draws as job 0 and each seeded synthetic group as a later job, then sets the
 * real best among the synthetic bests.
 */
#include "backtest/check_handlers.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_handlers.h"
#include "backtest/backtest_page_reading.h"
#include "backtest/backtest_state.h"
#include "backtest/job_run.h"
#include "backtest/random_control.h"
#include "backtest/walk_forward.h"
#include "base/leading_number.h"
#include "stats/figure_text.h"
#include "stats/plan_chance.h"
#include "ui/run_wait.h"

namespace backtest {
namespace {

constexpr const char* kList = "超级列表框_检验";
constexpr const char* kChart = "图表_检验";
constexpr const char* kProgressBar = "进度条_检验";
constexpr const char* kResultLabel = "标签_检验结果";
constexpr const char* kControlLabel = "标签_随机对照";
constexpr const char* kButtons[] = {"超级按钮_样本外检验", "超级按钮_随机对照"};

// What the 回测 page shows for a source without a formula.
constexpr const char* kNoFormula = "完成 0 个公式，用时 0.0 秒";

// The search a test repeats: the 回测 page's settings, draws and formulas.
struct Search {
  search::SearchSettings settings;
  std::vector<lottery::Draw> draws;
  std::vector<std::string> formulas;
};

// The search, or why not, written into `label`.
std::optional<Search> ReadSearch(core::Context& ctx, const char* label, std::size_t needed) {
  ui::Window& window = ctx.window;
  Search s;
  s.settings = ReadBacktestSettings(window);
  // The 回测 page's draw count sets how many of the newest archived draws are taken; a shorter
  // archive is caught below.
  s.draws = archive::NewestArchivedDraws(ctx, BacktestDrawCount(window));
  // needed is the least one test can use, training plus test draws of one walk-forward step: 300
  // training and 30 test draws need 330.
  if (s.draws.size() < needed) {
    window.SetText(label, "号码库不足：需要至少 " + std::to_string(needed) + " 期");
    return std::nullopt;
  }
  // Formulas are read for the settings' kind; a read error carries its own message to the label.
  auto formulas = ReadBacktestFormulas(ctx, s.settings.kind);
  if (!formulas) {
    window.SetText(label, formulas.error().message);
    return std::nullopt;
  }
  // An empty list is refused with the 回测 page's wording for that case.
  if (formulas.value().empty()) {
    window.SetText(label, kNoFormula);
    return std::nullopt;
  }
  s.formulas = std::move(formulas.value());
  return s;
}

double FairPlanChance(const search::SearchSettings& settings) {
  return stats::PlanChance(stats::DrawChance(settings.kind, settings.play, settings.codeCount),
                           settings.periods);
}

// Runs the jobs on workers while the window keeps answering; the stop button
// and a closing window end them.
void RunJobs(core::Context& ctx, std::size_t count, JobRun::Job job, std::vector<char>& finished) {
  ui::Window& window = ctx.window;
  // Both tests are locked while either runs and are enabled again only after the run is destroyed.
  for (const char* button : kButtons) window.SetEnabled(button, false);
  window.SetProgress(kProgressBar, 0);
  {
    // The wake function only nudges the window's loop; progress is read on the window thread in
    // the callback below.
    JobRun run(count, std::move(job), [&window] { window.Wake(); });
    // Published for the stop button and to refuse a second start; cleared before run leaves scope,
    // so the pointer never outlives it.
    ctx.backtest.checking = &run;
    ui::WaitForRun(window, run, [&] {
      window.SetProgress(kProgressBar,
                         count == 0 ? 100 : static_cast<int>(run.Completed() * 100 / count));
    });
    // Finished joins the workers, so every job's results are written; the flags are copied out
    // before the run is destroyed.
    finished = run.Finished();
    ctx.backtest.checking = nullptr;
  }
  for (const char* button : kButtons) window.SetEnabled(button, true);
}

// "已停止 12/831，" before the figures of a run cut short.
std::string StoppedPrefix(std::size_t done, std::size_t total) {
  // Empty for a complete run, which then shows only its figures.
  if (done == total) return {};
  return "已停止 " + std::to_string(done) + "/" + std::to_string(total) + "，";
}

std::string PercentCell(const search::Tally& tally) {
  return std::to_string(search::RatePercent(tally)) + "%";
}

std::string ChartNumber(double rate) {
  char text[32];
  // Chart values are percentages with one decimal: 0.9234 gives "92.3".
  std::snprintf(text, sizeof text, "%.1f", 100 * rate);
  return text;
}

void ShowSteps(ui::Window& window, const std::vector<lottery::Draw>& draws,
               const std::vector<WalkStep>& steps, const std::vector<std::size_t>& numbers,
               double chance) {
  window.DeleteAllRows(kList);
  window.DeleteAllRows(kChart);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const WalkStep& s = steps[i];
    // Numbered from 1 by place in the whole walk, so steps lost to a stop leave gaps in the
    // numbering.
    const std::string number = std::to_string(numbers[i] + 1);
    const int row = window.InsertRow(kList, -1);
    // List columns: number, issue of the step's first training draw, chosen formula, in-sample
    // rate, out-of-sample rate and fair chance.
    const std::string cells[] = {number,
                                 draws[s.trainingStart].issue,
                                 s.formula,
                                 PercentCell(s.inSample),
                                 PercentCell(s.outOfSample),
                                 stats::PercentText(chance)};
    for (int c = 0; c < 6; ++c) window.SetCell(kList, row, c, cells[c]);
    const int point = window.InsertRow(kChart, -1);
    // Chart columns: number, then in-sample, out-of-sample and fair rates as percentages.
    const std::string values[] = {number, ChartNumber(Rate(s.inSample)),
                                  ChartNumber(Rate(s.outOfSample)), ChartNumber(chance)};
    for (int c = 0; c < 4; ++c) window.SetCell(kChart, point, c, values[c]);
  }
}

// The seed of a random control: the day it runs, as YYYYMMDD.
std::uint64_t SeedOfToday(const ui::Window& window) {
  // The window's clock picks the date, written as year × 10000 + month × 100 + day, so a rerun on
  // the same day repeats the same groups.
  const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(window.Now())};
  return static_cast<std::uint64_t>(static_cast<int>(day.year())) * 10000 +
         static_cast<unsigned>(day.month()) * 100 + static_cast<unsigned>(day.day());
}

}  // namespace

void StartWalkForward(core::Context& ctx) {
  ui::Window& window = ctx.window;
  // One test at a time: a click while checking is set does nothing.
  if (ctx.backtest.checking != nullptr) return;
  // The combo boxes' texts give the training and test lengths in draws.
  const auto training = base::LeadingCount<std::size_t>(window.Text("组合框_检验训练"));
  const auto test = base::LeadingCount<std::size_t>(window.Text("组合框_检验检验"));
  auto searched = ReadSearch(ctx, kResultLabel, training + test);
  if (!searched) return;
  window.SetText(kResultLabel, "");
  // The offset and count of steps that fit the draws; a stretch too short for one step was already
  // refused by ReadSearch.
  const StepPlacement placement = PlaceSteps(searched->draws.size(), training, test);
  // Compiled once and read by every job.
  const auto library = search::CompileCandidates(searched->formulas);
  const std::size_t perJob = StepsPerJob(placement.count);
  // Example: 100 steps give 6 steps a job and (100 + 5) / 6 = 17 jobs, the last with 100 - 96 = 4
  // steps.
  const std::size_t jobs = (placement.count + perJob - 1) / perJob;
  // One slot per job, written only by the worker running it.
  std::vector<std::optional<std::vector<WalkStep>>> results(jobs);
  std::vector<char> finished;
  RunJobs(
      ctx, jobs,
      [&](std::size_t job, const std::atomic<bool>& stop) {
        const std::size_t first = job * perJob;
        results[job] =
            RunWalkSteps(searched->draws, searched->settings, library, placement, first,
                         std::min(perJob, placement.count - first), training, test, stop);
        // false tells JobRun the job gave up on stop, so it stays unfinished.
        return results[job].has_value();
      },
      finished);

  // The finished steps stay, in their order, a stopped run's too.
  std::vector<WalkStep> steps;
  std::vector<std::size_t> numbers;
  for (std::size_t job = 0; job < jobs; ++job) {
    // A job counts only when JobRun marked it finished and it produced steps.
    if (!finished[job] || !results[job]) continue;
    for (std::size_t k = 0; k < results[job]->size(); ++k) {
      steps.push_back(std::move((*results[job])[k]));
      numbers.push_back(job * perJob + k);
    }
  }
  const double chance = FairPlanChance(searched->settings);
  ShowSteps(window, searched->draws, steps, numbers, chance);
  // The pooled figures cover only the finished steps; the prefix tells how many of placement.count
  // they are.
  window.SetText(kResultLabel, StoppedPrefix(steps.size(), placement.count) +
                                   PooledText(PoolSteps(steps, chance)));
  // Only a complete run sets 100; a stopped one keeps its last progress.
  if (steps.size() == placement.count) window.SetProgress(kProgressBar, 100);
}

void StartRandomControl(core::Context& ctx) {
  ui::Window& window = ctx.window;
  if (ctx.backtest.checking != nullptr) return;
  const auto groups = base::LeadingCount<std::size_t>(window.Text("组合框_检验组数"));
  // The refusal of the page: the draws one walk-forward step needs.
  const std::size_t needed = base::LeadingCount<std::size_t>(window.Text("组合框_检验训练")) +
                             base::LeadingCount<std::size_t>(window.Text("组合框_检验检验"));
  auto searched = ReadSearch(ctx, kControlLabel, needed);
  if (!searched) return;
  window.SetText(kControlLabel, "");
  // One seed for all groups; each group mixes in its own index, so groups differ yet repeat on a
  // rerun.
  const std::uint64_t seed = SeedOfToday(window);
  // Job 0 is the real draws, job g the synthetic group g.
  const auto library = search::CompileCandidates(searched->formulas);
  // groups + 1 slots: slot 0 for the real draws, slot g for synthetic group g - 1.
  std::vector<search::Tally> bests(groups + 1);
  std::vector<char> finished;
  RunJobs(
      ctx, groups + 1,
      [&](std::size_t job, const std::atomic<bool>& stop) {
        const auto best = job == 0 ? BestRate(searched->draws, searched->settings, library, stop)
                                   : BestRate(FairDraws(searched->draws, seed, job - 1),
                                              searched->settings, library, stop);
        if (!best) return false;
        bests[job] = *best;
        return true;
      },
      finished);

  std::vector<search::Tally> synthetic;
  // Only finished synthetic groups enter the comparison, so a stop shrinks the sample instead of
  // adding empty tallies.
  for (std::size_t g = 1; g < bests.size(); ++g) {
    if (finished[g]) synthetic.push_back(bests[g]);
  }
  // Without the real best there is nothing to set among the others, so only the stop is shown.
  if (!finished[0]) {
    window.SetText(kControlLabel, "已停止 0/" + std::to_string(groups));
    return;
  }
  window.SetText(kControlLabel, StoppedPrefix(synthetic.size(), groups) +
                                    RandomControlText(synthetic, bests[0], seed));
  // Only a complete run sets 100.
  if (synthetic.size() == groups) window.SetProgress(kProgressBar, 100);
}

void BindCheckHandlers(core::Context& ctx) {
  ui::Window& window = ctx.window;
  window.Bind("超级按钮_样本外检验", ui::Event::Click, [&ctx](int) { StartWalkForward(ctx); });
  window.Bind("超级按钮_随机对照", ui::Event::Click, [&ctx](int) { StartRandomControl(ctx); });
  // Only flags the run; RunJobs, on the window thread, sees it end and clears checking.
  window.Bind("超级按钮_停止检验", ui::Event::Click, [&ctx](int) {
    if (ctx.backtest.checking != nullptr) ctx.backtest.checking->Stop();
  });
}

}  // namespace backtest
