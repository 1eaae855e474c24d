/*
 * Chooses a free name beside a database file for setting it aside, and moves a broken database
 * there together with its journals.
 */
#include "archive/aside_name.h"

#include <cstdio>
#include <string>

namespace archive {
namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  std::filesystem::path named = file;
  named += suffix;
  return named;
}

bool Taken(const std::filesystem::path& name) {
  std::error_code error;
  // A leftover "-wal" counts as taken, so a moved journal never lands on someone else's.
  return std::filesystem::exists(name, error) ||
         std::filesystem::exists(WithSuffix(name, "-wal"), error);
}

}  // namespace

std::filesystem::path AsideName(const std::filesystem::path& file, std::string_view why,
                                std::chrono::local_seconds now) {
  using namespace std::chrono;
  const local_days day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  // The stamp has the form "-YYYYMMDD-HHMMSS" from the local time passed in.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02u%02u-%02d%02d%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  const std::string mark = "." + std::string(why) + stamp;
  std::filesystem::path name = WithSuffix(file, mark);
  for (int n = 2; Taken(name); ++n) name = WithSuffix(file, mark + "-" + std::to_string(n));
  return name;
}

base::Result<std::filesystem::path> SetAsideBroken(const std::filesystem::path& file,
                                                   std::chrono::local_seconds now) {
  const std::filesystem::path aside = AsideName(file, "broken", now);
  std::error_code error;
  // The database is moved first; if that fails, nothing has moved.
  std::filesystem::rename(file, aside, error);
  if (error) return base::Error{"cannot move " + file.string() + " aside: " + error.message()};
  for (const char* journal : {"-wal", "-shm", "-journal"}) {
    // Journal moves are not checked; the returned path is that of the moved database.
    if (std::filesystem::exists(WithSuffix(file, journal), error)) {
      std::filesystem::rename(WithSuffix(file, journal), WithSuffix(aside, journal), error);
    }
  }
  return aside;
}

}  // namespace archive
