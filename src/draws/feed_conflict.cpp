#include "draws/feed_conflict.h"

#include <vector>

#include "archive/archive_handlers.h"
#include "draws/draw_list_reading.h"

namespace draws {

void RecordFeedConflict(core::Context& ctx, Feed feed, std::string_view body,
                        std::string_view source) {
  auto draw = ParseFeedDraw(feed, body, ctx.window.Now(), ctx.lottery);
  if (!draw) return;
  const lottery::Draw top = NewestDraw(ctx.window);
  auto offered = FeedDrawAtOdds(*draw, top);
  if (!offered) return;
  const std::vector<lottery::Draw> first{top}, second{*offered};
  if (!archive::StoreDraws(ctx, first, source)) return;
  archive::StoreDraws(ctx, second, feed == Feed::First ? "feed1" : "feed2");
}

}  // namespace draws
