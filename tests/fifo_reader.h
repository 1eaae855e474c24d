#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

// A FIFO made in a test's directory with a reader on it from the start, so
// that a writer finds it read. Whatever arrives is kept; Finish() returns it
// once the writer is done (or never came).
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& path) {
    ::mkfifo(path.c_str(), 0600);
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd wait{fd_, POLLIN, 0};
        ::poll(&wait, 1, 20);
        Drain();
      }
      Drain();
    });
  }
  ~FifoReader() { Finish(); }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  bool open() const { return fd_ >= 0; }

  // Everything written so far; call once the writer has returned.
  const std::string& Finish() {
    if (thread_.joinable()) {
      stop_ = true;
      thread_.join();
      ::close(fd_);
    }
    return received_;
  }

 private:
  void Drain() {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
      received_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  int fd_ = -1;
  std::atomic<bool> stop_ = false;
  std::string received_;
  std::thread thread_;
};
