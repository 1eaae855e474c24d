#pragma once

#include <string_view>

#include "core/context.h"

namespace draws {

// Fetches the draws of the last seven days that the archive lacks between
// its draws (the draw list stored first, as `source`), from the same history
// pages as the full refresh, stores them and, when any came, rebuilds the
// draw list from the archive. Tried at most once a minute, and not while an
// earlier call waits for its pages; without an archive nothing is fetched.
void BackfillMissingDraws(core::Context& ctx, std::string_view source);

}  // namespace draws
