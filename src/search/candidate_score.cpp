#include "search/candidate_score.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace search {
namespace {

// A stop request is read every so many plans (or at each block of bases
// judged lane-wide): microseconds of work on the fast paths, a millisecond
// or so on the plain.
constexpr std::size_t kStopInterval = 4096;

bool Stopped(const std::atomic<bool>* stop) {
  return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// The stop test of a walk that reads the request every kStopInterval plans.
auto EveryInterval(const std::atomic<bool>* stop) {
  return [stop, plans = std::size_t{0}](std::size_t) mutable {
    return ++plans % kStopInterval == 0 && Stopped(stop);
  };
}

// Plans handed to a tally 64 at a time, the word kept in registers.
template <typename Tallier>
class OutcomeWord {
 public:
  explicit OutcomeWord(Tallier& tally) : tally_(tally) {}
  void Add(std::uint32_t hit) {
    word_ |= std::uint64_t{hit} << filled_;
    if (++filled_ == 64) Flush();
  }
  void Flush() {
    if (filled_ != 0) tally_.AddOutcomes(word_, filled_);
    word_ = 0;
    filled_ = 0;
  }

 private:
  Tallier& tally_;
  std::uint64_t word_ = 0;
  unsigned filled_ = 0;
};

// Every way of scoring walks the plans as the plan pages do (plan::WalkPlans)
// and hands each judged plan, in order, to the tally; false when stopped.
template <typename OutcomeAt, typename Tallier, typename Stop>
bool Walk(std::size_t n, int periods, OutcomeAt&& outcomeAt, Tallier& tally, Stop&& stopped) {
  OutcomeWord<Tallier> outcomes(tally);
  const bool finished = plan::WalkPlans(
      n, periods > 0 ? static_cast<std::size_t>(periods) : 0, outcomeAt,
      [&](std::size_t, const plan::Outcome& outcome) { outcomes.Add(outcome.hit); },
      [](std::size_t, const plan::Outcome&) {}, stopped);
  outcomes.Flush();
  return finished;
}

// The walk over a stretch of the source (of drawCount draws) as if it held
// only those draws: outcomeAt and stopped take bases of the whole source,
// and a hit past the stretch's newest draw is none, so that plan is the
// pending one.
template <typename OutcomeAt, typename Tallier, typename Stop>
[[gnu::always_inline]] inline bool WalkStretch(Stretch stretch, std::size_t drawCount, int periods,
                                               OutcomeAt&& outcomeAt, Tallier& tally,
                                               Stop&& stopped) {
  const std::size_t first = stretch.first, count = stretch.count;
  const auto stoppedAt = [&](std::size_t b) { return stopped(first + b); };
  if (first + count == drawCount) {
    // No draw past the source's newest hits: nothing to cut, and the walk
    // of a whole search keeps to its few instructions a plan.
    return Walk(
        count,
        periods, [&](std::size_t b) __attribute__((always_inline)) { return outcomeAt(first + b); },
        tally, stoppedAt);
  }
  const std::size_t window = periods > 0 ? static_cast<std::size_t>(periods) : 0;
  return Walk(
      count, periods,
      [&](std::size_t b) __attribute__((always_inline)) {
        const plan::Outcome outcome = outcomeAt(first + b);
        if (outcome.hit && b + outcome.step >= count) return plan::Outcome{false, window};
        return outcome;
      },
      tally, stoppedAt);
}

// The plan rules a search judges by. A position play past the class methods
// is scored nowhere, so it judges no position; the position is read as the
// search reads it.
plan::PlanSettings PlanRulesOf(const SearchSettings& s) {
  plan::PlanSettings rules;
  rules.kind = s.kind;
  rules.codeCount = s.codeCount;
  rules.periodCount = s.periods;
  rules.positionReading = plan::PositionReading::Part;
  if (s.kind == plan::PlanKind::Position) {
    rules.method = s.play;
    rules.position = s.play >= plan::kMethodDigits && s.play <= plan::kMethodBoth ? s.position : 0;
  } else {
    rules.playType = s.play;
  }
  return rules;
}

// The plans predicted and judged by the plan rules, evaluation by evaluation.
template <typename Tallier>
bool ReplayPlain(const std::vector<lottery::Draw>& source, const plan::PlanSettings& rules,
                 std::string_view formula, plan::EvaluateFunction evaluate, Stretch stretch,
                 Tallier& tally, const std::atomic<bool>* stop) {
  if (rules.kind == plan::PlanKind::ThreeStar && formula.empty()) return true;
  return WalkStretch(
      stretch, source.size(), rules.periodCount,
      [&](std::size_t b) {
        const plan::WindowPrediction prediction =
            plan::PredictWindow(rules, source[b].code, formula, evaluate);
        return plan::JudgeWindow(rules, prediction, source, b);
      },
      tally, EveryInterval(stop));
}

// ---- the fast replay, on digits and masks ---------------------------------

constexpr std::uint32_t kNever = 1u << 31;  // a hit bit no plan mask holds

std::uint32_t ClassMask(int play, const LeadDigits& e) {
  return plan::ClassOfMethod(play, e.first, e.third, e.fourth).mask;
}

// CompanionFormula's choice by the first digit of a prediction, 0 (and an
// empty prediction) choosing formula 1.
std::size_t CompanionIndex(unsigned firstDigit) { return firstDigit == 0 ? 0 : firstDigit - 1; }

// The nine companion formulas, whose values all stay below 10^13.
const std::array<LaneFormula, 9>& LaneCompanions() {
  static const std::array<LaneFormula, 9> companions = [] {
    std::array<LaneFormula, 9> compiled;
    for (std::size_t i = 0; i < 9; ++i)
      compiled[i] = *LaneFormula::From(*FastFormula::Compile(plan::kCompanionFormulas[i]));
    return compiled;
  }();
  return companions;
}

// Draws past the newest one read by a window test, never hit: room for the
// longest window the fast paths judge past a whole vector of bases.
constexpr std::size_t kLongestWindow = 16;
constexpr std::size_t kPadding = kLongestWindow + 2 * kLaneSlack;
// Bases judged lane-wide at a time, small enough for the first-level cache.
constexpr std::size_t kLaneBlock = 1024;

// Bit k-1 set when the draw k after the base is a hit, k = 1 .. window.
inline unsigned HitWord(const std::uint32_t* after, std::uint32_t mask, std::size_t window) {
  unsigned word = 0;
#if defined(__SSE2__)
  // Four draws at a time: a hit lacks none of its bits in the mask.
  const __m128i missing = _mm_set1_epi32(static_cast<int>(~mask));
  for (std::size_t k = 0; k < window; k += 4) {
    const __m128i bits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(after + k));
    const __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(bits, missing), _mm_setzero_si128());
    word |= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(hit))) << k;
  }
#else
  for (std::size_t k = 0; k < window; ++k) {
    word |= static_cast<unsigned>((mask & after[k]) == after[k]) << k;
  }
#endif
  return word & ((1u << window) - 1);
}

// The walk over hit bits (n draws and the padding), the plan mask of base b
// made by planMask(b). A window of 1 to 16 draws is judged at once, without
// branching on the (random) draws.
template <typename PlanMask, typename Tallier>
bool ReplayMasks(const std::vector<std::uint32_t>& hitBits, int periods, PlanMask planMask,
                 Stretch stretch, Tallier& tally, const std::atomic<bool>* stop) {
  const std::uint32_t* bits = hitBits.data();
  const std::size_t n = hitBits.size() - kPadding;
  if (periods < 1 || static_cast<std::size_t>(periods) > kLongestWindow) {
    const std::size_t window = periods > 0 ? static_cast<std::size_t>(periods) : 0;
    return WalkStretch(
        stretch, n, periods,
        [&](std::size_t b) {
          const std::uint32_t mask = planMask(b);
          return plan::ScanWindow(b, window, n,
                                  [&](std::size_t i) { return (mask & bits[i]) == bits[i]; });
        },
        tally, EveryInterval(stop));
  }
  const auto window = static_cast<std::size_t>(periods);
  return WalkStretch(
      stretch, n, periods,
      [&](std::size_t b) {
        const unsigned word = HitWord(bits + b + 1, planMask(b), window);
        if (word == 0) return plan::Outcome{false, window};
        return plan::Outcome{true, static_cast<std::size_t>(__builtin_ctz(word)) + 1};
      },
      tally, EveryInterval(stop));
}

}  // namespace

SearchSource::SearchSource(std::vector<lottery::Draw> draws) : draws_(std::move(draws)) {
  std::vector<DrawValue> values;
  values.reserve(draws_.size());
  for (const auto& draw : draws_) {
    auto value = ParseDrawValue(draw.code);
    if (!value) return;
    values.push_back(*value);
  }
  values_ = std::move(values);
}

CandidateScorer::CandidateScorer(SearchSource source, SearchSettings settings)
    : source_(std::move(source)),
      settings_(settings),
      rules_(PlanRulesOf(settings)),
      predict_(settings.codeCount) {
  const SearchSettings& s = settings_;
  switch (s.kind) {
    case plan::PlanKind::Position:
      if (s.play == plan::kMethodDigits) way_ = Way::Codes;
      if (s.play >= plan::kMethodBigSmall && s.play <= plan::kMethodBoth) way_ = Way::Class;
      break;
    case plan::PlanKind::TwoStar:
      if (s.play == plan::kTwoStarGroup) way_ = Way::Codes;
      if (s.play == plan::kTwoStarStraight) way_ = Way::Straight;
      break;
    case plan::PlanKind::ThreeStar:
      if (s.play == plan::kThreeStarGroup) way_ = Way::Codes;
      if (s.play == plan::kThreeStarStraight) way_ = Way::Straight;
      break;
  }
  if (!source_.values()) return;
  const std::vector<DrawValue>& draws = *source_.values();

  hitBits_.reserve(draws.size() + kPadding);
  for (const DrawValue& draw : draws) {
    const auto& d = draw.digits;
    std::uint32_t bits = kNever;
    switch (s.kind) {
      case plan::PlanKind::Position:
        if (s.position >= 1 && s.position <= 5) bits = 1u << d[s.position - 1];
        break;
      case plan::PlanKind::TwoStar:
        if (s.play == plan::kTwoStarStraight) bits = 1u << d[3] | 1u << (10 + d[4]);
        if (s.play == plan::kTwoStarGroup && d[3] != d[4]) bits = 1u << d[3] | 1u << d[4];
        break;
      case plan::PlanKind::ThreeStar:
        bits = s.play == plan::kThreeStarStraight
                   ? 1u << d[2] | 1u << (10 + d[3]) | 1u << (20 + d[4])
                   : 1u << d[2] | 1u << d[3] | 1u << d[4];
        break;
    }
    hitBits_.push_back(bits);
  }
  hitBits_.resize(draws.size() + kPadding, kNever);

  if (way_ == Way::None) return;
  lanes_.emplace(draws, s.codeCount);
  if (way_ == Way::Class) {
    classes_.emplace(s.play);
    for (const DrawValue& draw : draws) {
      drawNumbers_.push_back(draw.number);
      for (std::size_t k = 0; k < 5; ++k) drawDigits_[k].push_back(draw.digits[k]);
    }
    drawNumbers_.resize(draws.size() + kClassPadding);
  }
  if (way_ != Way::Straight) return;
  // The companions depend on the base draw and the first digit only: the
  // nine formulas predicted for every base, a block at a time.
  companions_.resize(draws.size());
  constexpr std::size_t kStride = kLaneBlock + kLaneSlack;
  std::vector<std::uint32_t> masks(9 * kStride), first(9 * kStride);
  for (std::size_t begin = 0; begin < draws.size(); begin += kLaneBlock) {
    const std::size_t count = std::min(kLaneBlock, draws.size() - begin);
    for (std::size_t c = 0; c < 9; ++c) {
      lanes_->Predict(LaneCompanions()[c], begin, count, &masks[c * kStride], &first[c * kStride]);
    }
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t c = 0; c < 9; ++c) {
        const std::uint32_t third = masks[CompanionIndex(first[c * kStride + i]) * kStride + i];
        companions_[begin + i][c] = masks[c * kStride + i] << 10 | third << 20;
      }
    }
  }
}

Tally CandidateScorer::Score(std::string_view formula) const {
  return Score(CompileCandidate(formula));
}

Tally CandidateScorer::Score(const CompiledCandidate& candidate) const {
  Tally tally;
  const Stretch whole = Whole();
  Replay(candidate, {&whole, 1}, &tally, nullptr);
  return tally;
}

std::optional<Streaks> CandidateScorer::ScoreStreaks(std::string_view formula,
                                                     const std::atomic<bool>& stop) const {
  Streaks figures;
  const Stretch whole = Whole();
  if (!ScoreStretches(CompileCandidate(formula), {&whole, 1}, {&figures, 1}, stop)) {
    return std::nullopt;
  }
  return figures;
}

bool CandidateScorer::ScoreStretches(const CompiledCandidate& candidate,
                                     std::span<const Stretch> stretches, std::span<Streaks> figures,
                                     const std::atomic<bool>& stop) const {
  std::vector<StreakTally> tallies(stretches.size());
  if (!Replay(candidate, stretches, tallies.data(), &stop)) return false;
  for (std::size_t i = 0; i < stretches.size(); ++i) figures[i] = tallies[i].Figures();
  return true;
}

template <typename Tallier>
bool CandidateScorer::Replay(const CompiledCandidate& candidate, std::span<const Stretch> stretches,
                             Tallier* tallies, const std::atomic<bool>* stop) const {
  // The three-star search passes over empty candidates; the others replay
  // them like any formula.
  if (settings_.kind == plan::PlanKind::ThreeStar && candidate.text.empty()) return true;
  const int periods = settings_.periods;
  if (source_.values() && candidate.fast && candidate.lanes && lanes_ && periods >= 1 &&
      static_cast<std::size_t>(periods) <= kLongestWindow) {
    // A lane formula's first value stays below 10^13 on every draw.
    if (way_ == Way::Class) return ReplayClasses(*candidate.lanes, stretches, tallies, stop);
    return ReplayLanes(*candidate.lanes, stretches, tallies, stop);
  }
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const bool finished = source_.values() && candidate.fast
                              ? ReplayFast(*candidate.fast, stretches[i], tallies[i], stop)
                              : ReplayPlain(source_.draws(), rules_, candidate.text,
                                            &plan::EvaluateFormula, stretches[i], tallies[i], stop);
    if (!finished) return false;
  }
  return true;
}

template <typename Tallier>
bool CandidateScorer::ReplayFast(const FastFormula& formula, Stretch stretch, Tallier& tally,
                                 const std::atomic<bool>* stop) const {
  const std::vector<DrawValue>& draws = *source_.values();
  const int periods = settings_.periods;
  switch (way_) {
    case Way::None:
      return ReplayMasks(
          hitBits_, periods, [](std::size_t) { return 0u; }, stretch, tally, stop);
    case Way::Codes:
      return ReplayMasks(
          hitBits_, periods,
          [&](std::size_t b) -> std::uint32_t {
            return predict_(MakeValueText(formula.Number(draws[b]), draws[b].number)).mask;
          },
          stretch, tally, stop);
    case Way::Class: {
      // The second evaluation's formula is the first one's value digits.
      const int play = settings_.play;
      return ReplayMasks(
          hitBits_, periods,
          [&](std::size_t b) {
            const DrawValue& base = draws[b];
            const ValueText first = MakeValueText(formula.Number(base), base.number);
            return ClassMask(play, PredictLeadDigits(MakeValueText(first.Number(), base.number)));
          },
          stretch, tally, stop);
    }
    case Way::Straight:
      return ReplayMasks(
          hitBits_, periods,
          [&](std::size_t b) {
            const auto first = predict_(MakeValueText(formula.Number(draws[b]), draws[b].number));
            return first.mask | companions_[b][CompanionIndex(first.first)];
          },
          stretch, tally, stop);
  }
  return true;
}

// Bases judged a block at a time as the walks reach them, and the walks
// reading their outcomes. fillMasks(begin, count, masks) gives the plan
// masks of the bases begin .. begin+count-1. A block stays while the next
// stretch starts in it.
template <typename Tallier, typename FillMasks>
bool CandidateScorer::ReplayBlocks(FillMasks fillMasks, std::span<const Stretch> stretches,
                                   Tallier* tallies, const std::atomic<bool>* stop) const {
  // No block reaches past the newest draw a stretch holds.
  std::size_t limit = 0;
  for (const Stretch& s : stretches) limit = std::max(limit, s.first + s.count);
  std::uint32_t masks[kLaneBlock + kLaneSlack];
  std::uint32_t next[kLaneBlock + kLaneSlack];
  std::uint32_t hit[kLaneBlock + kLaneSlack];
  std::size_t begin = 0;  // of the bases judged
  std::size_t end = 0;
  std::size_t r = 0;  // the walk's base within them
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    // Kept here, the walk's state stays in registers.
    const Stretch s = stretches[i];
    Tallier tally;
    if (s.first >= begin && s.first < end) {
      r = s.first - begin;
    } else {
      end = 0;
    }
    const bool finished = WalkStretch(
        s, hitBits_.size() - kPadding, settings_.periods,
        // Inlined into both of the walk's forms: a plan's few instructions.
        [&](std::size_t b) __attribute__((always_inline)) {
          if (b >= end) [[unlikely]] {
            // Blocks start on whole vectors, where the kernels' loads do
            // not straddle cache lines.
            begin = b - b % kLaneSlack;
            const std::size_t count = std::min(kLaneBlock, limit - begin);
            end = begin + count;
            fillMasks(begin, count, masks);
            lanes_->Judge(masks, hitBits_.data() + begin + 1, count, settings_.periods, next, hit);
            r = b - begin;
          }
          const plan::Outcome outcome{hit[r] != 0, next[r] - r};
          // The walk goes on to the base this plan ends on: followed here as
          // the block's own index, the next outcome's loads wait on nothing
          // else.
          r = next[r];
          return outcome;
        },
        tally, [&](std::size_t b) { return b >= end && Stopped(stop); });
    if (!finished) return false;
    tallies[i] = tally;
  }
  return true;
}

template <typename Tallier>
bool CandidateScorer::ReplayLanes(const LaneFormula& formula, std::span<const Stretch> stretches,
                                  Tallier* tallies, const std::atomic<bool>* stop) const {
  if (way_ != Way::Straight) {
    return ReplayBlocks(
        [&](std::size_t begin, std::size_t count, std::uint32_t* masks) {
          lanes_->Predict(formula, begin, count, masks, nullptr);
        },
        stretches, tallies, stop);
  }
  return ReplayBlocks(
      [&](std::size_t begin, std::size_t count, std::uint32_t* masks) {
        std::uint32_t first[kLaneBlock + kLaneSlack];
        lanes_->Predict(formula, begin, count, masks, first);
        for (std::size_t i = 0; i < count; ++i)
          masks[i] |= companions_[begin + i][CompanionIndex(first[i])];
      },
      stretches, tallies, stop);
}

// The class of every base at once: no base waits on the replay reaching it,
// so their work overlaps.
template <typename Tallier>
bool CandidateScorer::ReplayClasses(const LaneFormula& formula, std::span<const Stretch> stretches,
                                    Tallier* tallies, const std::atomic<bool>* stop) const {
  return ReplayBlocks(
      [&](std::size_t begin, std::size_t count, std::uint32_t* masks) {
        // The formula's number on each base, a letter at a time so the
        // loops run on whole vectors.
        std::uint32_t numbers[kLaneBlock + kClassPadding] = {};
        std::fill(numbers, numbers + count, formula.constant);
        for (std::size_t k = 0; k < 5; ++k) {
          const std::uint32_t weight = formula.weights[k];
          if (weight == 0) continue;
          const std::uint32_t* digits = drawDigits_[k].data() + begin;
          for (std::size_t i = 0; i < count; ++i) numbers[i] += weight * digits[i];
        }
        classes_->Masks(numbers, drawNumbers_.data() + begin, count, masks);
        // The judge reads whole vectors.
        std::fill(masks + count, masks + count + kLaneSlack, 0u);
      },
      stretches, tallies, stop);
}

Tally ScoreCandidatePlain(const std::vector<lottery::Draw>& source, const SearchSettings& settings,
                          std::string_view formula, plan::EvaluateFunction evaluate) {
  Tally tally;
  ReplayPlain(source, PlanRulesOf(settings), formula, evaluate, Stretch{0, source.size()}, tally,
              nullptr);
  return tally;
}

}  // namespace search
