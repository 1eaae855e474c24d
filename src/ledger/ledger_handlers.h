#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "plan/plan_settings.h"

namespace ledger {

// Opens ledger.db in the data directory unless it is open already; a file set
// aside as broken, or one that cannot be opened, is said in 标签_战绩状态.
bool OpenLedger(core::Context& ctx);

// The open line of the plan a kind shows on the one-key panel, recorded as
// shown.
void RecordShownPlan(core::Context& ctx, plan::PlanKind kind);

// The open line of each kind's shown plan that the text holds, recorded with
// every place given ("copied", "sent:<group>").
void RecordPlansIn(core::Context& ctx, std::string_view text,
                   const std::vector<std::string>& places);

// Judges the open entries on the archive's draws, then refreshes the 战绩 page.
// Without a ledger file nothing is made.
void JudgeLedger(core::Context& ctx);

// The 战绩 page: the entries newest first through its filters, and their
// summary line.
void ShowLedgerPage(core::Context& ctx);

// The page's filters and button, and the recording and judging after the
// events that show, copy or send plans and add draws.
void BindLedgerHandlers(core::Context& ctx);

}  // namespace ledger
