#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lottery/draw.h"
#include "plan/plan_rules.h"
#include "plan/plan_settings.h"

namespace plan {

// The plan a report ends with, whose window runs past the newest draw: what
// it predicts and which of its issues is awaited.
struct OpenPlan {
  std::size_t base = 0;  // its base draw in the source
  WindowPrediction prediction;
  std::string shown;  // as its line shows it
  int awaited = 0;    // 1-based: the 【k】 of its line
  std::string line;   // its pending line, as the report writes it
};

// The open plan of a replay of the formula over the source (oldest first), as
// PlanRun reports it; nullopt when the report has none (no formula, no
// source, no periods).
std::optional<OpenPlan> FindOpenPlan(const std::vector<lottery::Draw>& source,
                                     const PlanSettings& settings, std::string_view formula);

}  // namespace plan
