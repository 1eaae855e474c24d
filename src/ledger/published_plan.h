#pragma once

#include <string_view>
#include <vector>

#include "ledger/ledger_record.h"
#include "lottery/draw.h"
#include "lottery/lottery.h"
#include "plan/open_plan.h"
#include "plan/plan_settings.h"

namespace ledger {

// The ledger's prediction of an open plan of a replay over the source (oldest
// first): its issues are the ones the schedule draws after its base draw.
Prediction PredictionOf(const plan::PlanSettings& settings, std::string_view formula,
                        const std::vector<lottery::Draw>& source, const plan::OpenPlan& open,
                        const lottery::Lottery& lottery);

// "position", "two" or "three".
std::string_view KindName(plan::PlanKind kind);
std::optional<plan::PlanKind> KindNamed(std::string_view name);

}  // namespace ledger
