#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace base {

// Writes content where the user sent it. The program's own standard output or
// error, by any name (/dev/stdout, the file it is redirected to), is written
// as that stream. Otherwise a regular file, or a path that names nothing yet,
// is replaced atomically (WriteFileAtomically); a character device
// (/dev/null, a terminal) or a FIFO with a reader is written in place and
// stays what it is. Anything else (a directory, a block device, a socket, a
// FIFO that nobody reads) is refused with the reason.
Status WriteOutputFile(const std::filesystem::path& path, std::string_view content);

}  // namespace base
