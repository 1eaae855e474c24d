#pragma once

#include <chrono>

#include "archive/draw_store.h"
#include "base/result.h"
#include "ledger/ledger_store.h"

namespace ledger {

// Appends the judgement of every open entry of the store's lottery whose
// draws the archive now holds; the number judged.
base::Result<int> JudgeOpenEntries(LedgerStore& ledger, const archive::DrawStore& draws,
                                   std::chrono::local_seconds now);

}  // namespace ledger
