#pragma once

#include <span>
#include <string>

#include "ledger/ledger_entries.h"

namespace ledger {

// The export: the header line, then one line an entry in the order given,
// each ended by LF; a field holding a comma, a quote or a line break quoted.
std::string LedgerCsv(std::span<const Entry> entries);

// The page's summary of the entries it shows:
// "已发布 120 个计划：中 104，挂 16，命中率 86.7%，偶然期望 87.0%", the chance
// being the mean over the judged entries of what fair draws give each.
std::string SummaryLine(std::span<const Entry> entries);

// The chance that fair draws hit the entry's plan, 0 when the kind is unknown.
double EntryChance(const Entry& entry);

}  // namespace ledger
