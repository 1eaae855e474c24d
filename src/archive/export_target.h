#pragma once

#include <filesystem>
#include <span>

#include "base/result.h"

namespace archive {

// Refuses to write over a file the program keeps: one of `ownedFiles`, named
// by any path or reached through any link (the same device and inode), or a
// name in the same directory that is one of theirs or a companion of one
// ("draws.db-wal", "draws.db.broken-...").
base::Status CheckExportTarget(const std::filesystem::path& target,
                               std::span<const std::filesystem::path> ownedFiles);

}  // namespace archive
