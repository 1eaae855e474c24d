#include "ledger/ledger_text.h"

#include "ledger/published_plan.h"
#include "stats/figure_text.h"
#include "stats/plan_chance.h"

namespace ledger {
namespace {

void CsvField(std::string& out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string Places(const Entry& entry) {
  std::string places;
  for (const std::string& place : entry.places) {
    if (!places.empty()) places += ';';
    places += place;
  }
  return places;
}

}  // namespace

std::string LedgerCsv(std::span<const Entry> entries) {
  std::string out =
      "recorded_at,lottery,kind,play,position,formula,prediction,first_issue,last_issue,places,"
      "result,hash\n";
  for (const Entry& e : entries) {
    const Prediction& p = e.prediction;
    for (const std::string& field :
         {e.recordedAt, p.lottery, p.kind, p.play, p.position, p.formula, p.prediction,
          p.firstIssue, p.lastIssue, Places(e), ResultCode(e)}) {
      CsvField(out, field);
      out += ',';
    }
    CsvField(out, e.hash);
    out += '\n';
  }
  return out;
}

double EntryChance(const Entry& entry) {
  const auto kind = KindNamed(entry.prediction.kind);
  if (!kind) return 0;
  return stats::PlanChance(
      stats::DrawChance(*kind, entry.prediction.playCode, entry.prediction.codes),
      entry.prediction.periods);
}

std::string SummaryLine(std::span<const Entry> entries) {
  int hits = 0;
  int misses = 0;
  double chance = 0;
  for (const Entry& e : entries) {
    const bool hit = HitAt(e.result) > 0;
    if (!hit && e.result != "miss") continue;
    ++(hit ? hits : misses);
    chance += EntryChance(e);
  }
  const int judged = hits + misses;
  const std::string none = "—";
  return "已发布 " + std::to_string(entries.size()) + " 个计划：中 " + std::to_string(hits) +
         "，挂 " + std::to_string(misses) + "，命中率 " +
         (judged ? stats::PercentText(double(hits) / judged) : none) + "，偶然期望 " +
         (judged ? stats::PercentText(chance / judged) : none);
}

}  // namespace ledger
