#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/fast_formula.h"
#include "search/lane_judge.h"

namespace search {

// A candidate taken apart once for the scorer's fast paths, so a run that
// scores the same library over many sources of draws pays for it once.
struct CompiledCandidate {
  std::string text;                  // for the plain path
  std::optional<FastFormula> fast;   // when its digits fit 64 bits
  std::optional<LaneFormula> lanes;  // when its values also fit the lanes
};

CompiledCandidate CompileCandidate(std::string_view formula);
std::vector<CompiledCandidate> CompileCandidates(const std::vector<std::string>& formulas);

}  // namespace search
