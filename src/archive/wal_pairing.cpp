#include "archive/wal_pairing.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

namespace archive {
namespace {

constexpr int kLockTries = 3000;  // 10 ms apart

base::Error SystemError(const std::string& what, const std::filesystem::path& path) {
  return base::Error{what + " " + path.string() + ": " + std::strerror(errno)};
}

std::string Checkpointed(const FileStamp& stamp) {
  return "checkpointed " + std::to_string(stamp.device) + " " + std::to_string(stamp.inode) + " " +
         std::to_string(stamp.size) + " " + std::to_string(stamp.modifiedNs) + "\n";
}

std::string Checkpointing(const FileStamp& stamp) {
  return "checkpointing " + std::to_string(stamp.device) + " " + std::to_string(stamp.inode) + "\n";
}

}  // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileStamp{
      info.st_dev, info.st_ino, static_cast<std::int64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::filesystem::path PairingFile(const std::filesystem::path& archive) {
  std::filesystem::path file = archive;
  file += "-pair";
  return file;
}

base::Result<WalPairing> WalPairing::Lock(const std::filesystem::path& archive) {
  const std::filesystem::path file = PairingFile(archive);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return SystemError("cannot open", file);
  WalPairing pairing(archive, fd);
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    errno = EINVAL;
    return SystemError("not a regular file:", file);
  }
  // Held for a look, a checkpoint or an opener's integrity check: waited for,
  // but a program that hangs holding it does not hang this one.
  for (int tries = 1; ::flock(fd, LOCK_EX | LOCK_NB) != 0; ++tries) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return SystemError("cannot lock", file);
    if (tries == kLockTries) {
      return base::Error{"the draw archive is busy: another program has held " + file.string() +
                             " for " + std::to_string(kLockTries / 100) + " seconds",
                         base::ErrorCode::kBusy};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pairing;
}

WalPairing::WalPairing(WalPairing&& other) noexcept
    : archive_(std::move(other.archive_)), fd_(other.fd_) {
  other.fd_ = -1;
}

WalPairing::~WalPairing() {
  // Closing the last descriptor lets the lock go.
  if (fd_ >= 0) ::close(fd_);
}

std::string WalPairing::Record() const {
  char text[256];
  const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
  return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

// A -wal is applied only to the draws.db our last checkpoint left as it was
// (device, inode, size, modification time), or to the one a checkpoint of
// ours was writing when it stopped.
bool WalPairing::FileIsOurs() const {
  std::istringstream record(Record());
  std::string state;
  FileStamp recorded;
  if (!(record >> state >> recorded.device >> recorded.inode)) return true;
  const std::optional<FileStamp> now = StampOf(archive_);
  if (!now || !now->SameFile(recorded)) return false;
  if (state == "checkpointing") return true;
  return record >> recorded.size >> recorded.modifiedNs && recorded == *now;
}

base::Status WalPairing::BeginCheckpoint() {
  const std::optional<FileStamp> now = StampOf(archive_);
  if (!now) return SystemError("cannot read", archive_);
  return Write(Checkpointing(*now), true);
}

base::Status WalPairing::EndCheckpoint() {
  const std::optional<FileStamp> now = StampOf(archive_);
  if (!now) return SystemError("cannot read", archive_);
  return Write(Checkpointed(*now), false);
}

// Written in place, never renamed: the lock lives on this very file. A record
// cut short reads as none.
base::Status WalPairing::Write(const std::string& record, bool sync) {
  const std::filesystem::path file = PairingFile(archive_);
  if (::pwrite(fd_, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size()) ||
      ::ftruncate(fd_, static_cast<off_t>(record.size())) != 0 || (sync && ::fdatasync(fd_) != 0)) {
    return SystemError("cannot write", file);
  }
  return base::Ok{};
}

}  // namespace archive
