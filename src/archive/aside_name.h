#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace archive {

// Where a file is set aside or kept: "<file>.<why>-YYYYMMDD-HHMMSS", or with
// "-2", "-3", ... after it when that name, or its -wal, is taken already.
std::filesystem::path AsideName(const std::filesystem::path& file, std::string_view why,
                                std::chrono::local_seconds now);

// Renames a broken database file to its "broken" aside name. Its journal files
// go with it, so it can still be opened for rescue; left in place they would
// be read into the new file made at the path.
base::Result<std::filesystem::path> SetAsideBroken(const std::filesystem::path& file,
                                                   std::chrono::local_seconds now);

}  // namespace archive
