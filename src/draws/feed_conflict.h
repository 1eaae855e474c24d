#pragma once

#include <string_view>

#include "core/context.h"
#include "draws/feed_draw.h"

namespace draws {

// A feed that names the draw of row 0 with another code: row 0 is stored as
// `source` first and keeps its code, the feed's is kept in the archive as a
// conflict, which 标签_号码库 names. Nothing happens for any other body.
void RecordFeedConflict(core::Context& ctx, Feed feed, std::string_view body,
                        std::string_view source);

}  // namespace draws
