/*
 * Walks the ledger's entries and skips those already judged, those of another lottery and those
 * with an unreadable record time. For each remaining entry it fills the window's codes from the
 * archive and appends a judgement once JudgePrediction gives one.
 */
#include "ledger/ledger_judging.h"

#include "ledger/ledger_entries.h"
#include "ledger/ledger_judge.h"

namespace ledger {

base::Result<int> JudgeOpenEntries(LedgerStore& ledger, const archive::DrawStore& draws,
                                   std::chrono::local_seconds now) {
  auto rows = ledger.Rows();
  if (!rows) return rows.error();
  const lottery::Lottery& lottery = draws.lottery();
  int judged = 0;
  for (const Entry& entry : EntriesOf(rows.value().records)) {
    if (!entry.result.empty() || entry.prediction.lottery != lottery.id) continue;
    const auto recordedAt = ParseTimeText(entry.recordedAt);
    if (!recordedAt) continue;
    std::vector<WindowDraw> window = WindowOf(entry.prediction, lottery);
    for (WindowDraw& draw : window) {
      auto code = draws.CodeOf(draw.issue);
      // An archive error ends the pass, but judgements appended before it stay, since each Judge
      // call commits on its own.
      if (!code) return code.error();
      draw.code = code.value();
      if (!draw.code) break;  // later draws wait for this one
    }
    const auto judgement = JudgePrediction(entry.prediction, window, *recordedAt);
    if (!judgement) continue;
    auto appended = ledger.Judge(entry.seq, judgement->result, judgement->draws, now);
    if (!appended) return appended.error();
    // Judge returns false for an entry judged in the meantime, so that entry is not counted.
    judged += appended.value() ? 1 : 0;
  }
  return judged;
}

}  // namespace ledger
