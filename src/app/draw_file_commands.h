#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace app {

// `lanzhou --restore-archive FILE`, `--import-draws FILE`, `--export-draws
// FILE` and `--backup-archive FILE`, in that order: the archive of the data
// directory without a window. Import prints its summary line and the refused
// lines and exits 0 when the file could be read, then judges the ledger's
// entries the draws decide ("ledger entries judged: N" when any); export
// prints "exported N", backup "backed up N draws to FILE", restore "restored
// N draws from FILE; the archive before is kept as NAME". When the draws go
// to the standard output ("-" writes them to `out`) the reports go to `err`.
// Any exits 1 on a failure, said on `err`, and the commands after it do not
// run.
int RunDrawFileCommands(const Options& options, std::ostream& out, std::ostream& err);

// `lanzhou --check-draws [--lottery NAME] [--days N]`: prints the runs of
// draws missing from the archive in the N days up to its newest draw and
// "missing M" (archive::FormatMissingReport). Exits 0 when none is missing,
// 1 when some are, 2 when the archive cannot be read, said on `err`.
int RunCheckDraws(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
