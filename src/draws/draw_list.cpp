/*
 * Writes draws into the draw list control and the widgets it feeds. Row 0 holds the newest draw:
 * ApplyFeedDraw pushes a draw on top, FillDrawList lays the rows out in the order given, and
 * ShowLatestDraw and FillStartIssueCombo read the rows back.
 */
#include "draws/draw_list.h"

#include "base/text.h"

namespace draws {

bool ApplyFeedDraw(ui::Window& window, const lottery::Lottery& lottery, Feed feed,
                   std::string_view body) {
  auto draw = ParseFeedDraw(feed, body, window.Now(), lottery);
  if (!draw) return false;
  // FeedDrawToInsert compares the draw with row 0's issue; without a record nothing is inserted.
  auto record = FeedDrawToInsert(*draw, NewestDraw(window).issue);
  if (!record) return false;
  int row = window.InsertRow(kDrawList, 0);
  window.SetCell(kDrawList, row, 0, record->issue);
  window.SetCell(kDrawList, row, 1, record->code);
  return true;
}

void FillDrawList(ui::Window& window, const std::vector<lottery::Draw>& newestFirst) {
  window.DeleteAllRows(kDrawList);
  for (const lottery::Draw& draw : newestFirst) {
    int row = window.InsertRow(kDrawList, -1);
    window.SetCell(kDrawList, row, 0, draw.issue);
    window.SetCell(kDrawList, row, 1, draw.code);
  }
}

void ShowLatestDraw(ui::Window& window) {
  const lottery::Draw newest = NewestDraw(window);
  window.SetText("透明标签_显示期号", " 第:" + newest.issue + " 期");
  const std::string& code = newest.code;
  if (code.empty()) return;
  for (std::size_t k = 0; k < 5; ++k) {
    // A code shorter than five characters shows 0 for each missing place, and so does any
    // non-digit.
    char c = k < code.size() ? code[k] : '0';
    int digit = base::IsDigit(c) ? c - '0' : 0;
    window.SetPicture("图片框" + std::to_string(k + 1), ui::Picture{digit});
  }
}

void FillStartIssueCombo(ui::Window& window, const std::string& combo, bool requireLongIssue) {
  std::string top = NewestDraw(window).issue;
  if (top.empty() || (requireLongIssue && top.size() <= 10)) return;
  window.ClearItems(combo);
  for (const lottery::Draw& draw : ReadDrawList(window)) window.AddItem(combo, draw.issue);
  // Index 9 is the tenth newest issue.
  if (window.ItemCount(combo) >= 10) window.SetCurrentIndex(combo, 9);
}

}  // namespace draws
