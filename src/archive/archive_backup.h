#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "archive/draw_store.h"
#include "base/result.h"

namespace archive {

// Copies the archive into `file` with SQLite's online backup API: one
// consistent state, whatever other processes write meanwhile. Written to a
// temporary beside `file`, then renamed over it; refused when `file` is the
// archive itself or names something that is not a regular file.
base::Status BackUpArchive(const DrawStore& store, const std::filesystem::path& file);

struct Restored {
  std::int64_t draws = 0;      // of the store's lottery, as the summary counts them
  std::filesystem::path kept;  // the archive as it was before
};

// Puts the backup `file` in place of the archive. The backup is checked
// first on a copy (SQLite's integrity check, the application id, the schema;
// an older version is upgraded), and refused with the reason before anything
// changes. The archive as it was is kept as
// "<archive>.before-restore-YYYYMMDD-HHMMSS"; the backup then goes in through
// SQLite, so that a running window reads it from its next read on.
base::Result<Restored> RestoreArchive(DrawStore& store, const std::filesystem::path& file,
                                      std::chrono::local_seconds now);

// "backed up N draws to FILE"
std::string FormatBackupReport(std::int64_t draws, const std::filesystem::path& file);
// "restored N draws from FILE; the archive before is kept as NAME"
std::string FormatRestoreReport(const Restored& restored, const std::filesystem::path& file);

}  // namespace archive
