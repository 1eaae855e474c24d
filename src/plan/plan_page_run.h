#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/context.h"
#include "lottery/draw.h"
#include "plan/open_plan.h"
#include "plan/plan_settings.h"

namespace plan {

// One run of a plan page, the click handlers of 按钮_定位开始, 按钮_二星开始 and
// 按钮_三星开始: copy the one-key settings into the page, run the ten presets
// of the kind over the draw list, caption the preset buttons with their
// accuracy and show the selected preset's report, its formula in 所用公式 — or,
// with 自定义 checked, the report of the formula in 所用公式 under the
// caption's [自定义]. The page's large box repeats the result box after every
// run. Nothing happens before a draw is loaded; a missing code or period
// count, or an empty own formula, is named in the kind's output caption and
// the plan on show stays. A run that showed a plan raises the kind's
// PlanShown event.
void RunPositionPlans(const core::Context& ctx);
void RunTwoStarPlans(const core::Context& ctx);
void RunThreeStarPlans(const core::Context& ctx);

// The plan a kind's last run shows, read back from the page as the run left
// it: its settings, formula, source and open plan; nullopt when it has none.
struct ShownPlan {
  PlanSettings settings;
  std::string formula;
  std::vector<lottery::Draw> source;
  OpenPlan open;
};
std::optional<ShownPlan> ShownPlanOf(const core::Env& ctx, PlanKind kind);

}  // namespace plan
