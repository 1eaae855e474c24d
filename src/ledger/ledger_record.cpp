/*
 * Builds the hashed form of a ledger record and the text forms of its type and time. CanonicalText
 * writes every field but the hash as escaped name=value lines in a fixed order, and RecordHash
 * takes SHA-256 over that text as lower-case hex. TimeText and ParseTimeText convert between
 * local_seconds and the fixed-width stamp kept in recordedAt.
 */
#include "ledger/ledger_record.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>

namespace ledger {
namespace {

void Field(std::string& out, std::string_view name, std::string_view value) {
  out += name;
  out += '=';
  // A value holding a line break followed by "seq=2" stays on one escaped line, so no value can
  // pose as another field line.
  for (char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  out += '\n';
}

void Field(std::string& out, std::string_view name, std::int64_t value) {
  Field(out, name, std::to_string(value));
}

}  // namespace

std::string_view TypeName(RecordType type) {
  switch (type) {
    case RecordType::Prediction:
      return "prediction";
    case RecordType::Place:
      return "place";
    case RecordType::Judgement:
      return "judgement";
  }
  // Reached only for a value outside the three enumerators, which gets an empty name.
  return "";
}

std::optional<RecordType> TypeNamed(std::string_view name) {
  // Any other name gives nullopt, which ReadRows reports as an unreadable record.
  for (RecordType type : {RecordType::Prediction, RecordType::Place, RecordType::Judgement}) {
    if (TypeName(type) == name) return type;
  }
  return std::nullopt;
}

std::string CanonicalText(const Record& r) {
  const Prediction& p = r.prediction;
  // The field names and their order are part of every stored hash. Changing either makes
  // VerifyChain find existing records not matching their hash.
  std::string out;
  Field(out, "seq", r.seq);
  Field(out, "type", TypeName(r.type));
  Field(out, "entry", r.entry);
  Field(out, "recorded_at", r.recordedAt);
  Field(out, "lottery", p.lottery);
  Field(out, "kind", p.kind);
  Field(out, "play", p.play);
  Field(out, "play_code", p.playCode);
  Field(out, "position", p.position);
  Field(out, "formula", p.formula);
  Field(out, "prediction", p.prediction);
  Field(out, "sets", p.sets);
  Field(out, "codes", p.codes);
  Field(out, "periods", p.periods);
  Field(out, "first_issue", p.firstIssue);
  Field(out, "last_issue", p.lastIssue);
  Field(out, "awaited", p.awaited);
  Field(out, "place", r.place);
  Field(out, "result", r.result);
  Field(out, "draws", r.draws);
  Field(out, "prev_hash", r.prevHash);
  return out;
}

std::string RecordHash(const Record& record) {
  const std::string text = CanonicalText(record);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int size = 0;
  EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr);
  std::string hex;
  hex.reserve(size * 2);
  constexpr std::string_view kHex = "0123456789abcdef";
  // Each byte gives two digits, high nibble first, so the 32 bytes of SHA-256 become 64
  // characters.
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

std::string TimeText(std::chrono::local_seconds time) {
  using namespace std::chrono;
  const local_days day = floor<days>(time);
  const year_month_day date{day};
  // The time since midnight split into hours, minutes and seconds: 45296 seconds gives 12:34:56.
  const hh_mm_ss clock{time - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::optional<std::chrono::local_seconds> ParseTimeText(std::string_view text) {
  using namespace std::chrono;
  int y = 0;
  unsigned mo = 0, d = 0;
  int h = 0, mi = 0, s = 0;
  char tail = 0;
  const std::string copy(text);
  // The length test plus a result of exactly 6 conversions (the %c tail never matches) reject any
  // text that is not 19 characters of this shape.
  if (copy.size() != 19 || std::sscanf(copy.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%c", &y, &mo, &d, &h,
                                       &mi, &s, &tail) != 6) {
    return std::nullopt;
  }
  const year_month_day date{year{y}, month{mo}, day{d}};
  if (!date.ok() || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0) return std::nullopt;
  const local_seconds time = local_days{date} + hours{h} + minutes{mi} + seconds{s};
  // %2u and %2d also accept unpadded or signed digits. Formatting back and comparing rejects
  // those, so only the exact zero-padded text parses.
  if (TimeText(time) != text) return std::nullopt;
  return time;
}

}  // namespace ledger
