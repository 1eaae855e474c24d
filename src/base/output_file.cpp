#include "base/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "base/atomic_file.h"

namespace base {
namespace {

Error Refused(const std::filesystem::path& path, const std::string& why) {
  return Error{"cannot write " + path.string() + ": " + why};
}

// A reader that goes away must not end the program: SIGPIPE is held back
// while writing and taken away unseen if the write raised it.
class QuietPipe {
 public:
  QuietPipe() {
    sigset_t pending;
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~QuietPipe() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      (void)sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  QuietPipe(const QuietPipe&) = delete;
  QuietPipe& operator=(const QuietPipe&) = delete;

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool wasPending_ = false;
};

// Every byte to fd, a reader that goes away included; 0 or the error.
int WriteAll(int fd, std::string_view content) {
  QuietPipe quiet;
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

Status WriteInPlace(const std::filesystem::path& path, std::string_view content, bool fifo) {
  // A FIFO without a reader would hold the program until one comes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (fifo ? O_NONBLOCK : 0));
  if (fd < 0) {
    if (fifo && errno == ENXIO) return Refused(path, "a FIFO that nobody reads");
    return Refused(path, std::strerror(errno));
  }
  struct stat info;
  const bool stillSo =
      ::fstat(fd, &info) == 0 && (fifo ? S_ISFIFO(info.st_mode) : S_ISCHR(info.st_mode));
  if (!stillSo || (fifo && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    ::close(fd);
    return Refused(path, "it changed while it was opened");
  }
  int failure = WriteAll(fd, content);
  if (::close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
  if (failure != 0) return Refused(path, std::strerror(failure));
  return Ok{};
}

// The program's own standard output or error, whatever names it (/dev/stdout,
// the file a shell sends it to): -1 for any other file.
int OwnStream(const struct stat& file) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat stream;
    if (::fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev && stream.st_ino == file.st_ino) {
      return fd;
    }
  }
  return -1;
}

}  // namespace

Status WriteOutputFile(const std::filesystem::path& path, std::string_view content) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return WriteFileAtomically(path, content);
    return Refused(path, std::strerror(errno));
  }
  // Written as the stream it is, where the stream stands: a log the shell
  // appends to keeps what it holds.
  if (const int stream = OwnStream(info); stream >= 0) {
    if (const int failure = WriteAll(stream, content); failure != 0) {
      return Refused(path, std::strerror(failure));
    }
    return Ok{};
  }
  if (S_ISREG(info.st_mode)) return WriteFileAtomically(path, content);
  if (S_ISCHR(info.st_mode)) return WriteInPlace(path, content, false);
  if (S_ISFIFO(info.st_mode)) return WriteInPlace(path, content, true);
  if (S_ISDIR(info.st_mode)) return Refused(path, "a directory");
  if (S_ISBLK(info.st_mode)) return Refused(path, "a block device");
  return Refused(path, "neither a file, a character device nor a FIFO");
}

}  // namespace base
