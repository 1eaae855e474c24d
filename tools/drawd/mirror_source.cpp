/*
 * Supplies the draws a mirror serves, either simulated from a clock or read from a draw file. A
 * clocked source computes a day's draws on each call: those whose scheduled time has passed by the
 * clock's now. A file source rereads its file under a mutex whenever its modification time or size
 * changes, and serves the stored draws ordered by issue.
 */
#include "mirror_source.h"

#include <algorithm>
#include <ctime>
#include <iostream>

#include "base/atomic_file.h"

namespace drawd {

using namespace std::chrono;

// Without a game the source simulates MirroredLottery.
MirrorSource MirrorSource::Simulated(Clock clock) {
  return Simulated(std::move(clock), MirroredLottery());
}

MirrorSource MirrorSource::Simulated(Clock clock, const lottery::Lottery& game) {
  MirrorSource source;
  source.clock_ = std::move(clock);
  source.game_ = &game;
  return source;
}

// Reading once here makes a missing or unreadable file fail at startup; later failures in Refresh
// keep the draws already loaded.
base::Result<MirrorSource> MirrorSource::FromFile(std::filesystem::path file) {
  auto content = base::ReadSmallFile(file);
  if (!content)
    return base::Error{"cannot read draw file " + file.string() + ": " + content.error().message};
  MirrorSource source;
  source.file_ = std::move(file);
  source.Refresh();
  return source;
}

// Moves every member but mutex_, which cannot be moved; the source is returned by value and stored
// in a vector.
MirrorSource::MirrorSource(MirrorSource&& other) noexcept
    : clock_(std::move(other.clock_)),
      game_(other.game_),
      file_(std::move(other.file_)),
      fileDraws_(std::move(other.fileDraws_)),
      fileTime_(other.fileTime_),
      fileSize_(other.fileSize_),
      loaded_(other.loaded_) {}

void MirrorSource::Refresh() {
  std::error_code error;
  auto time = std::filesystem::last_write_time(file_, error);
  if (error) return;
  auto size = std::filesystem::file_size(file_, error);
  // Unchanged time and size skip the reread, and loaded_ forces the first read; a change that
  // keeps both is not seen.
  if (error || (loaded_ && time == fileTime_ && size == fileSize_)) return;
  auto content = base::ReadSmallFile(file_);
  // An unreadable file keeps the previous draws.
  if (!content) return;
  int malformed = 0;
  fileDraws_ = ParseDrawFile(content.value(), &malformed);
  if (malformed > 0) {
    std::cerr << "lanzhou-drawd: " << malformed << " malformed line(s) in " << file_.string()
              << " skipped\n";
  }
  // Recorded only after a read succeeds, so a failed read is retried on the next call.
  fileTime_ = time;
  fileSize_ = size;
  loaded_ = true;
}

namespace {

// Kept issues of one form compare as their dates and sequences do.
bool IssueBefore(const lottery::Draw& a, const lottery::Draw& b) { return a.issue < b.issue; }

}  // namespace

std::vector<lottery::Draw> MirrorSource::DayDraws(year_month_day day) {
  std::vector<lottery::Draw> draws;
  if (clock_) {
    LocalSeconds now = clock_();
    const int drawsPerDay = game_->schedule.DrawsPerDay();
    // Stops at the first sequence whose time is after now, or after the day's last draw.
    for (int sequence = 1; sequence <= drawsPerDay && DrawTime({day, sequence}, *game_) <= now;
         ++sequence) {
      draws.push_back(SimulatedDraw({day, sequence}, *game_));
    }
    return draws;
  }
  std::lock_guard lock(mutex_);
  Refresh();
  for (const lottery::Draw& draw : fileDraws_) {
    if (IssueOf(draw).date == day) draws.push_back(draw);
  }
  // The sort is stable, so draws with the same issue keep their file order.
  std::stable_sort(draws.begin(), draws.end(), IssueBefore);
  return draws;
}

std::optional<lottery::Draw> MirrorSource::Newest() {
  if (clock_) {
    LocalSeconds now = clock_();
    year_month_day today{floor<days>(now)};
    // the newest draw is today's or, before the day's first, yesterday's last
    for (year_month_day day : {today, year_month_day{local_days(today) - days(1)}}) {
      for (int sequence = game_->schedule.DrawsPerDay(); sequence >= 1; --sequence) {
        if (DrawTime({day, sequence}, *game_) <= now) return SimulatedDraw({day, sequence}, *game_);
      }
    }
    return std::nullopt;
  }
  std::lock_guard lock(mutex_);
  Refresh();
  // Among equal issues max_element returns the first in file order.
  auto newest = std::max_element(fileDraws_.begin(), fileDraws_.end(), IssueBefore);
  if (newest == fileDraws_.end()) return std::nullopt;
  return *newest;
}

MirrorSource::Clock ClockFrom(LocalSeconds start) {
  // Anchored to the steady clock, so the simulated time advances with real elapsed time, truncated
  // to whole seconds, whatever changes the system clock.
  auto anchor = steady_clock::now();
  return [start, anchor] { return start + duration_cast<seconds>(steady_clock::now() - anchor); };
}

LocalSeconds LocalNow() {
  // Builds local seconds from the broken-down local time fields, so the result is wall-clock time
  // with no zone offset kept.
  std::time_t now = system_clock::to_time_t(system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  year_month_day day{year(local.tm_year + 1900), month(local.tm_mon + 1),
                     std::chrono::day(local.tm_mday)};
  return LocalSeconds{local_days(day).time_since_epoch()} + hours(local.tm_hour) +
         minutes(local.tm_min) + seconds(local.tm_sec);
}

}  // namespace drawd
