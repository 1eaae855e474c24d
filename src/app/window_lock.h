#pragma once

#include <filesystem>

#include "base/result.h"

namespace app {

// One window per data directory: a second would save sz.ini, gs.ini and
// push.ini over the first's. The hold is the system's lock on the directory
// itself, so it ends with the process however that ends (kill -9 too), finds
// the directory through any path or link to it, and leaves no file behind.
// The console and the command-line imports and exports take none.
class WindowLock {
 public:
  // Holds dataDir for this process's window; an error, said for the user,
  // when another window holds it. A directory that cannot be locked at all
  // (a file system without locks) is not held, and the window opens as it
  // always did.
  static base::Result<WindowLock> Hold(const std::filesystem::path& dataDir);

  WindowLock(WindowLock&& other) noexcept;
  WindowLock& operator=(WindowLock&&) = delete;
  ~WindowLock();

 private:
  explicit WindowLock(int fd) : fd_(fd) {}

  int fd_ = -1;  // the open directory whose lock is held; -1: none
};

}  // namespace app
