/*
 * Folds ledger records into entries and turns an entry's result and places into export codes or
 * page text. EntriesOf groups records under the prediction they refer to; the text functions read
 * only an entry's fields.
 */
#include "ledger/ledger_entries.h"

#include <map>

namespace ledger {

// A prediction record starts an entry whose first place is its own. Place and result records
// attach through the prediction's seq, and those naming no earlier prediction are dropped. Only
// the first result counts.
std::vector<Entry> EntriesOf(const std::vector<Record>& records) {
  std::vector<Entry> entries;
  std::map<std::int64_t, std::size_t> at;
  for (const Record& r : records) {
    if (r.type == RecordType::Prediction) {
      at[r.seq] = entries.size();
      entries.push_back(Entry{r.seq, r.recordedAt, r.prediction, {r.place}, {}, r.hash});
      continue;
    }
    const auto found = at.find(r.entry);
    if (found == at.end()) continue;
    Entry& entry = entries[found->second];
    if (r.type == RecordType::Place) {
      entry.places.push_back(r.place);
    } else if (entry.result.empty()) {
      entry.result = r.result;
    }
  }
  return entries;
}

std::string ResultCode(const Entry& entry) { return entry.result.empty() ? "open" : entry.result; }

// Everything after "hit " must be digits: "hit 12" gives 12, while "hit 1x" and "hit " give 0.
int HitAt(std::string_view result) {
  if (!result.starts_with("hit ")) return 0;
  int k = 0;
  for (char c : result.substr(4)) {
    if (c < '0' || c > '9') return 0;
    k = k * 10 + (c - '0');
  }
  return k;
}

std::string ResultText(const Entry& entry) {
  if (entry.result.empty()) return "等待";
  if (entry.result == "miss") return "挂";
  if (entry.result == "late") return "记录晚于开奖";
  // Any result other than miss or late reads as a hit, with the number HitAt finds.
  return "中 第" + std::to_string(HitAt(entry.result)) + "期";
}

std::string PlacesText(const Entry& entry) {
  std::string text;
  for (const std::string& place : entry.places) {
    if (!text.empty()) text += "、";
    if (place == "shown") {
      text += "显示";
    } else if (place == "copied") {
      text += "复制";
    } else if (place.starts_with("sent:")) {
      text += "发送:" + place.substr(5);
    } else {
      text += place;
    }
  }
  return text;
}

}  // namespace ledger
