/*
 * Compiles formula texts into candidates that keep the text, a 64-bit fast form where one
 * compiles, and a lane form derived from that fast form.
 */
#include "search/compiled_candidate.h"

namespace search {

CompiledCandidate CompileCandidate(std::string_view formula) {
  CompiledCandidate compiled{std::string(formula), FastFormula::Compile(formula), std::nullopt};
  // Lanes stay empty without a fast form, or when LaneFormula::From finds some formula number
  // could pass kMaxLaneNumber.
  if (compiled.fast) compiled.lanes = LaneFormula::From(*compiled.fast);
  return compiled;
}

std::vector<CompiledCandidate> CompileCandidates(const std::vector<std::string>& formulas) {
  std::vector<CompiledCandidate> compiled;
  compiled.reserve(formulas.size());
  for (const std::string& formula : formulas) compiled.push_back(CompileCandidate(formula));
  return compiled;
}

}  // namespace search
