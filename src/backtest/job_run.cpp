/*
 * Runs count independent jobs on up to one thread per job, each worker taking the next index from
 * next_ until the list ends, a job gives up or stop is set. finished_ marks each finished job, and
 * working_ counts live workers so the last one out sets done_ and wakes the window.
 */
#include "backtest/job_run.h"

#include <algorithm>

namespace backtest {

JobRun::JobRun(std::size_t count, Job job, Wake wake, unsigned threads)
    : job_(std::move(job)), wake_(std::move(wake)), finished_(count, 0) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // A count of 0 still starts one worker, which finds no job and sets done_.
  const auto workers = static_cast<unsigned>(std::clamp<std::size_t>(count, 1, threads));
  working_.store(workers);
  for (unsigned t = 0; t < workers; ++t) workers_.emplace_back([this] { Work(); });
}

JobRun::~JobRun() {
  Stop();
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
}

void JobRun::Work() {
  while (!stop_.load(std::memory_order_relaxed)) {
    const std::size_t index = next_.fetch_add(1);
    if (index >= finished_.size()) break;
    // A job that gives up ends this worker; the others see stop_ at their next turn.
    if (!job_(index, stop_)) break;
    finished_[index] = 1;
    completed_.fetch_add(1, std::memory_order_relaxed);
    if (wake_) wake_();
  }
  // The last worker out says so.
  if (working_.fetch_sub(1) == 1) {
    done_.store(true, std::memory_order_release);
    if (wake_) wake_();
  }
}

const std::vector<char>& JobRun::Finished() {
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  return finished_;
}

}  // namespace backtest
