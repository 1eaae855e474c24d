#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace archive {

// A file as stat sees it: which one it is, and how its last write left it.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  bool SameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
  }
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path (links followed); nothing when it is missing.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);

// A -wal holds one database's transactions: applied to another file (a
// backup copied over draws.db, a new file after the old one was deleted)
// SQLite writes that file full of foreign pages. Our checkpoints are the only
// writes into draws.db itself, so each records in "draws.db-pair" how it left
// the file; the lock on that record keeps the writers of several processes
// from crossing.
class WalPairing {
 public:
  // Takes the lock beside the archive, waiting while another writer holds it
  // (half a minute at most).
  static base::Result<WalPairing> Lock(const std::filesystem::path& archive);
  WalPairing(WalPairing&& other) noexcept;
  WalPairing& operator=(WalPairing&&) = delete;
  ~WalPairing();

  // Whether nothing but our checkpoints has written the archive since the
  // record: its -wal belongs to it. Without a record (an older program's
  // archive) there is no telling, and SQLite is left to it.
  bool FileIsOurs() const;

  // Around every checkpoint: first "a checkpoint of ours is writing this
  // file", on disk before the first page; then the file as it left it.
  base::Status BeginCheckpoint();
  base::Status EndCheckpoint();

 private:
  WalPairing(std::filesystem::path archive, int fd) : archive_(std::move(archive)), fd_(fd) {}
  std::string Record() const;
  base::Status Write(const std::string& record, bool sync);

  std::filesystem::path archive_;
  int fd_ = -1;
};

// The record beside the archive.
std::filesystem::path PairingFile(const std::filesystem::path& archive);

}  // namespace archive
