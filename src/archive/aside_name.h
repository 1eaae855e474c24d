#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace archive {

// Where a file is set aside or kept: "<file>.<why>-YYYYMMDD-HHMMSS", or with
// "-2", "-3", ... after it when that name, or its -wal, is taken already.
std::filesystem::path AsideName(const std::filesystem::path& file, std::string_view why,
                                std::chrono::local_seconds now);

}  // namespace archive
