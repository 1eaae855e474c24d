#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/command_line.h"
#include "archive/draw_store.h"
#include "base/result.h"

namespace app {

// `lanzhou --verify-ledger` prints "ledger ok N" and exits 0, or "ledger
// broken at entry K: <why>" and exits 1. `lanzhou --export-ledger FILE`
// writes the entries oldest first as CSV to FILE ("-": `out`, with the
// report on `err`) and prints "exported N"; a chain that does not
// hold is said on `err`, the entries still written. Neither makes a ledger
// where there is none. A failure is said on `err`, status 1.
int RunLedgerCommands(const Options& options, std::ostream& out, std::ostream& err);

// After the command line's import: the open entries of the data directory's
// ledger, when there is one, judged on the archive's draws. "ledger entries
// judged: N\n" when any were, otherwise empty; a ledger set aside is said on
// `err`.
base::Result<std::string> JudgeLedgerOnDraws(const std::filesystem::path& dataDir,
                                             const archive::DrawStore& draws, std::ostream& err);

}  // namespace app
