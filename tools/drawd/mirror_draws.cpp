/*
 * Produces the draws the mirror serves: codes simulated from date and sequence through a fixed
 * 64-bit mix, so each run repeats them, per-game variants of those codes, issues and draw times on
 * a game's schedule, and draw files read through the archive's text reader. Where no game is
 * passed, MirroredLottery is the game.
 */
#include "mirror_draws.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

#include "archive/draw_file.h"
#include "base/text.h"

namespace drawd {

using namespace std::chrono;

namespace {

// Callers pass text already checked to be digits; a failed parse leaves 0.
int ToInt(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

// A fixed mixing of a 64-bit value: equal seeds always give equal results, which keeps simulated
// codes the same across runs.
std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

}  // namespace

const lottery::Lottery& MirroredLottery() { return lottery::Chongqing(); }

lottery::Issue IssueOf(const lottery::Draw& draw) {
  return lottery::ParseKeptIssue(draw.issue, MirroredLottery()).value();
}

LocalSeconds DrawTime(const lottery::Issue& issue) { return DrawTime(issue, MirroredLottery()); }

LocalSeconds DrawTime(const lottery::Issue& issue, const lottery::Lottery& game) {
  return game.schedule.DrawTime(issue.date, issue.sequence);
}

std::string SimulatedCode(year_month_day date, int sequence) {
  // Packs the fields as decimal places: month 1, day 2 and sequence 42 add 100000 + 2000 + 42 to
  // year·10^7, so seeds stay distinct while sequence is below 1000.
  std::uint64_t seed = static_cast<std::uint64_t>(static_cast<int>(date.year())) * 10000000ULL +
                       static_cast<unsigned>(date.month()) * 100000ULL +
                       static_cast<unsigned>(date.day()) * 1000ULL +
                       static_cast<std::uint64_t>(sequence);
  char text[8];
  // The modulo and "%05u" give five digits with leading zeros, e.g. 734 becomes "00734"; the
  // 8-byte buffer holds them and the terminator.
  std::snprintf(text, sizeof text, "%05u", static_cast<unsigned>(SplitMix64(seed) % 100000));
  return text;
}

lottery::Draw SimulatedDraw(const lottery::Issue& issue) {
  return {lottery::IssueText(issue), SimulatedCode(issue.date, issue.sequence)};
}

lottery::Draw SimulatedDraw(const lottery::Issue& issue, const lottery::Lottery& game) {
  // The mirrored game keeps IssueText, so its draws stay those of the one-argument overload.
  if (game.id == MirroredLottery().id) return SimulatedDraw(issue);
  std::string code = SimulatedCode(issue.date, issue.sequence);
  // The game's name turns the digits, so no two games draw alike.
  const auto turn = static_cast<unsigned char>(game.id.size() + game.id.front());
  for (char& digit : code) digit = static_cast<char>('0' + (digit - '0' + turn) % 10);
  return {lottery::FormatIssue(issue, game), code};
}

std::vector<lottery::Draw> ParseDrawFile(std::string_view content, int* malformedLines) {
  archive::DrawTextReader reader(MirroredLottery());
  reader.Feed(content);
  reader.Finish();
  // The reader's count of rejected lines; skipped when the caller passes null.
  if (malformedLines) *malformedLines = static_cast<int>(reader.scan().rejected);
  return std::move(reader.draws());
}

std::optional<year_month_day> ParseDashedDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
  if (!base::IsDigits(y) || !base::IsDigits(m) || !base::IsDigits(d)) return std::nullopt;
  year_month_day day{year(ToInt(y)), month(ToInt(m)), std::chrono::day(ToInt(d))};
  // ok() rejects fields that are in range one by one but form no day, such as a 31st in a 30-day
  // month.
  if (!day.ok()) return std::nullopt;
  return day;
}

}  // namespace drawd
