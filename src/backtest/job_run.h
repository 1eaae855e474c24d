#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace backtest {

// Many independent jobs of a few milliseconds each (a library search over a
// short stretch of draws), shared out to worker threads in order, with a
// cooperative stop. The window thread polls it or waits for its wake calls.
class JobRun {
 public:
  // Runs job `index`; false when it gave up on the stop flag, unfinished.
  using Job = std::function<bool(std::size_t index, const std::atomic<bool>& stop)>;
  // Called on a worker after each job it finishes, and once at the end.
  using Wake = std::function<void()>;

  // Starts at once. threads 0: one per core.
  JobRun(std::size_t count, Job job, Wake wake = {}, unsigned threads = 0);
  ~JobRun();
  JobRun(const JobRun&) = delete;
  JobRun& operator=(const JobRun&) = delete;

  // Jobs not started are left out, those under way give up. Any thread.
  void Stop() { stop_.store(true, std::memory_order_relaxed); }

  std::size_t size() const { return finished_.size(); }
  std::size_t Completed() const { return completed_.load(std::memory_order_relaxed); }
  bool Done() const { return done_.load(std::memory_order_acquire); }

  // Waits for the workers; then which jobs finished.
  const std::vector<char>& Finished();

 private:
  void Work();

  const Job job_;
  const Wake wake_;
  std::vector<char> finished_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> completed_{0};
  std::atomic<unsigned> working_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::vector<std::thread> workers_;
};

}  // namespace backtest
