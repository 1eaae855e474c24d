/*
 * Holds an exclusive, non-blocking flock on the open data directory, and the descriptor stays open
 * for as long as the WindowLock lives, which keeps the lock.
 */
#include "app/window_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace app {

base::Result<WindowLock> WindowLock::Hold(const std::filesystem::path& dataDir) {
  // Close-on-exec: a program the window starts must not keep holding it.
  const int fd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened gives an unheld lock, not an error.
  if (fd < 0) return WindowLock(-1);
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return WindowLock(fd);
  const int error = errno;
  ::close(fd);
  // Only EWOULDBLOCK means another holder; any other lock failure also gives an unheld lock.
  if (error != EWOULDBLOCK) return WindowLock(-1);
  return base::Error{"already running for the data directory: " + dataDir.string(),
                     base::ErrorCode::kBusy};
}

// The moved-from lock is left at -1, so only one destructor closes the descriptor.
WindowLock::WindowLock(WindowLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WindowLock::~WindowLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace app
