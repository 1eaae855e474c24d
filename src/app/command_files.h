#pragma once

#include <chrono>
#include <filesystem>

namespace app {

// The system's local time, for the commands that run without a window.
std::chrono::local_seconds LocalNow();

// "-", or a name of the file the standard output already is (/dev/stdout):
// the reports then go to the error stream, out of the written data's way.
bool IsStandardOutput(const std::filesystem::path& file);

}  // namespace app
