#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/ledger_record.h"

namespace ledger {

// One published prediction with every place it went and its judgement.
struct Entry {
  std::int64_t seq = 0;    // of its prediction record
  std::string recordedAt;  // of its prediction record
  Prediction prediction;
  std::vector<std::string> places;  // in the order it went there
  std::string result;               // "hit K", "miss", "late"; empty while open
  std::string hash;                 // of its prediction record
};

// The entries of the records, oldest first.
std::vector<Entry> EntriesOf(const std::vector<Record>& records);

// The export's result: the judgement, or "open".
std::string ResultCode(const Entry& entry);
// The page's 结果: "中 第2期", "挂", "记录晚于开奖" or "等待".
std::string ResultText(const Entry& entry);
// The page's 去向: 显示、复制、发送:工作群.
std::string PlacesText(const Entry& entry);

// The hit draw K of a "hit K" result; 0 for any other.
int HitAt(std::string_view result);

}  // namespace ledger
