/*
 * Reads the local wall clock and tells whether a path already names the process's standard output.
 */
#include "app/command_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

namespace app {

std::chrono::local_seconds LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is the zone's offset east of UTC in seconds; at UTC+8, for example, 28800 is added
  // to the epoch count.
  return std::chrono::local_seconds(std::chrono::seconds(now + local.tm_gmtoff));
}

bool IsStandardOutput(const std::filesystem::path& file) {
  if (file == "-") return true;
  struct stat target, output;
  return ::stat(file.c_str(), &target) == 0 && ::fstat(STDOUT_FILENO, &output) == 0 &&
         target.st_dev == output.st_dev && target.st_ino == output.st_ino;
}

}  // namespace app
