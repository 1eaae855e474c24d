#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ledger {

// What a published plan said, fixed before its draws: enough to judge it by
// the plan rules and to show it as its plan line did.
struct Prediction {
  std::string lottery;     // the game's id
  std::string kind;        // "position", "two" or "three"
  std::string play;        // the method or play type as the page names it: 定位胆, 后二复式
  int playCode = 0;        // the method (position kind) or play type index
  std::string position;    // the positions judged, 1 万 .. 5 个: "5", "45", "345"
  std::string formula;     // as the plan ran it
  std::string prediction;  // as the plan line shows it, sets separated by '|'
  std::string sets;        // the digits each set holds, separated by '|'
  int codes = 0;
  int periods = 0;
  std::string firstIssue;  // "YYYYMMDD-NNN"
  std::string lastIssue;
  int awaited = 0;  // 1-based: the first issue of the plan not drawn when recorded
  bool operator==(const Prediction&) const = default;
};

// A record appends a prediction, a further place an entry went, or the
// judgement of an entry; records are never changed.
enum class RecordType { Prediction, Place, Judgement };

struct Record {
  std::int64_t seq = 0;  // 1, 2, 3, ... in the order appended
  RecordType type = RecordType::Prediction;
  std::int64_t entry = 0;  // the seq of the entry's prediction record
  std::string recordedAt;  // "YYYY-MM-DDTHH:MM:SS", the clock as it was
  Prediction prediction;   // prediction records only
  std::string place;       // "shown", "copied" or "sent:<group>"; judgements none
  std::string result;      // judgements: "hit K", "miss" or "late"
  std::string draws;       // judgements: "issue code" of each window draw, ';' between
  std::string prevHash;    // hex; zeros before the first record
  std::string hash;        // hex SHA-256 of every field above
};

inline constexpr std::string_view kNoHash =
    "0000000000000000000000000000000000000000000000000000000000000000";

std::string_view TypeName(RecordType type);
std::optional<RecordType> TypeNamed(std::string_view name);

// The text the hash is taken over: every field but the hash, one "name=value"
// a line, '\\' and line breaks escaped, so no two records share it.
std::string CanonicalText(const Record& record);
// Lower-case hex SHA-256 of the record's canonical text.
std::string RecordHash(const Record& record);

// "YYYY-MM-DDTHH:MM:SS" and back; nullopt for any other text.
std::string TimeText(std::chrono::local_seconds time);
std::optional<std::chrono::local_seconds> ParseTimeText(std::string_view text);

}  // namespace ledger
