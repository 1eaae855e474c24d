/*
 * Predicts what a plan window bets on from its base draw and judges the draws of the window
 * against that prediction. PredictWindow goes through Predict, which evaluates the formula once
 * for each part the kind and play type need. Straight plays chain companion formulas, and position
 * methods 1-3 add a second class evaluation. IsHit tests one draw: five-character texts are read
 * inline, and other texts go to out-of-line helpers that read comma pieces through DrawPart.
 * JudgedDigits and ShownPrediction turn a draw and a prediction into the texts a report line
 * shows.
 */
#include "plan/plan_rules.h"

#include "plan/formula.h"

namespace plan {
namespace {

// An index past the end reads as 0, so a short second prediction still gives ClassOfMethod all
// three of its arguments.
int DigitAt(const Digits& digits, std::size_t index) {
  return index < digits.size() ? digits[index] - '0' : 0;
}

// The class of a class method, read from a second evaluation that takes the
// first one's value digits as its formula.
const DigitClass& ClassOf(int method, const Digits& second) {
  auto at = [&](std::size_t i) { return static_cast<unsigned>(DigitAt(second, i)); };
  // Characters 0, 2 and 3 of the second prediction choose the class; character 1 is not read.
  return ClassOfMethod(method, at(0), at(2), at(3));
}

bool Contains(const Digits& prediction, std::string_view judged) {
  // An empty judged text never counts as contained, although find of "" would return 0, so a draw
  // without the judged part is a miss.
  return !judged.empty() && prediction.view().find(judged) != std::string_view::npos;
}

// The position kind's part of a draw text, as the settings read it; nullopt
// where there is none.
std::optional<std::string_view> PositionPart(const PlanSettings& settings,
                                             std::string_view drawDigits) {
  if (settings.positionReading == PositionReading::Part) {
    // The Part reading takes the comma piece; the Character reading below takes one character,
    // e.g. position 5 of "12345" gives "5".
    return DrawPart(drawDigits, settings.position);
  }
  auto p = static_cast<std::size_t>(settings.position);
  // A position outside 1 to the text's length has no part, and this is checked before substr.
  if (settings.position < 1 || p > drawDigits.size()) return std::nullopt;
  return drawDigits.substr(p - 1, 1);
}

template <typename Evaluate>
[[gnu::always_inline]] inline WindowPrediction Predict(const PlanSettings& settings,
                                                       std::string_view baseDigits,
                                                       std::string_view formula,
                                                       Evaluate&& evaluate) {
  // Parts that the play type does not fill stay empty, so any other play type predicts nothing and
  // never hits.
  WindowPrediction result;
  int n = settings.codeCount;
  switch (settings.kind) {
    case PlanKind::Position: {
      Evaluation first = evaluate(baseDigits, n, formula);
      // Methods 1-3 evaluate again with 5 codes, taking the first evaluation's value digits as the
      // formula; the prediction of that second evaluation chooses the class.
      if (settings.method >= kMethodBigSmall && settings.method <= kMethodBoth) {
        Evaluation second = evaluate(baseDigits, 5, first.valueDigits.view());
        const DigitClass& digitClass = ClassOf(settings.method, second.prediction);
        result.first = Digits(digitClass.digits);
        result.className = digitClass.name;
      } else {
        result.first = first.prediction;
      }
      break;
    }
    case PlanKind::TwoStar:
      if (settings.playType == kTwoStarGroup) {
        // The group play uses one prediction for both positions.
        result.first = evaluate(baseDigits, n, formula).prediction;
        result.second = result.first;
      } else if (settings.playType == kTwoStarStraight) {
        result.first = evaluate(baseDigits, n, formula).prediction;
        // Each next position comes from the companion formula of the previous prediction, so the
        // order of these evaluations matters.
        result.second = evaluate(baseDigits, n, CompanionFormula(result.first)).prediction;
      }
      break;
    case PlanKind::ThreeStar:
      if (settings.playType == kThreeStarGroup) {
        result.first = evaluate(baseDigits, n, formula).prediction;
        result.second = result.first;
        result.third = result.first;
      } else if (settings.playType == kThreeStarStraight) {
        result.first = evaluate(baseDigits, n, formula).prediction;
        result.second = evaluate(baseDigits, n, CompanionFormula(result.first)).prediction;
        result.third = evaluate(baseDigits, n, CompanionFormula(result.second)).prediction;
      }
      break;
  }
  return result;
}

// The position and two-star kinds on a draw text other than five
// characters: apart from IsHit, whose common cases then need no saved
// registers.
[[gnu::noinline]] bool PositionPartHit(const PlanSettings& settings,
                                       const WindowPrediction& prediction,
                                       std::string_view drawDigits) {
  // A missing part becomes "", which Contains rejects, so it counts as a miss.
  return Contains(prediction.first, PositionPart(settings, drawDigits).value_or(""));
}

[[gnu::noinline]] bool TwoStarPartsHit(int playType, const WindowPrediction& prediction,
                                       std::string_view drawDigits) {
  const auto tens = DrawPart(drawDigits, 4), units = DrawPart(drawDigits, 5);
  // Parts 4 and 5 of a comma text stand for tens and units; a text with fewer pieces never hits.
  if (!tens || !units) return false;
  if (playType == kTwoStarStraight) {
    return Contains(prediction.first, *tens) && Contains(prediction.second, *units);
  }
  // The pieces are compared as whole strings, so a group bet on a pair such as "3,3" never hits.
  return Contains(prediction.first, *tens) && Contains(prediction.first, *units) && *tens != *units;
}

}  // namespace

std::optional<std::string_view> DrawPart(std::string_view drawDigits, int n) {
  // A five-character text is indexed by character. Any other text skips n-1 commas and takes the
  // text up to the next comma: for "10,2,35", n=3 gives "35", and n=4 gives nullopt.
  if (drawDigits.size() == 5) {
    if (n < 1 || n > 5) return std::nullopt;
    return drawDigits.substr(static_cast<std::size_t>(n - 1), 1);
  }
  if (n < 1) return std::nullopt;
  for (int i = 1; i < n; ++i) {
    const auto comma = drawDigits.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    drawDigits.remove_prefix(comma + 1);
  }
  // The last piece runs to the end of the text, and an empty piece such as the second of "1,,3"
  // gives "".
  return drawDigits.substr(0, drawDigits.find(','));
}

WindowPrediction PredictWindow(const PlanSettings& settings, std::string_view baseDigits,
                               std::string_view formula) {
  // A call the compiler sees, not one through a pointer.
  return Predict(settings, baseDigits, formula,
                 [](std::string_view draw, int codeCount, std::string_view text) {
                   return EvaluateFormula(draw, codeCount, text);
                 });
}

WindowPrediction PredictWindow(const PlanSettings& settings, std::string_view baseDigits,
                               std::string_view formula, EvaluateFunction evaluate) {
  // The callable's own type is what Predict is instantiated with.
  return Predict(settings, baseDigits, formula, evaluate);
}

std::string JudgedDigits(const PlanSettings& settings, std::string_view drawDigits) {
  switch (settings.kind) {
    case PlanKind::Position:
      return std::string(PositionPart(settings, drawDigits).value_or(""));
    case PlanKind::TwoStar: {
      const auto tens = DrawPart(drawDigits, 4), units = DrawPart(drawDigits, 5);
      if (!tens || !units) return {};
      // Tens and units are joined without a separator: "12345" gives "45".
      return std::string(*tens) + std::string(*units);
    }
    case PlanKind::ThreeStar:
      // Three-star takes characters 2 to 4 whatever the shape of the text: "12345" gives "345", a
      // shorter text gives fewer characters, and a text of two characters or less gives "".
      return drawDigits.size() > 2 ? std::string(drawDigits.substr(2, 3)) : std::string();
  }
  return {};
}

bool IsHit(const PlanSettings& settings, const WindowPrediction& prediction,
           std::string_view drawDigits) {
  switch (settings.kind) {
    case PlanKind::Position: {
      // Draw texts other than five characters leave this function, which keeps the common case
      // inline.
      if (drawDigits.size() != 5) return PositionPartHit(settings, prediction, drawDigits);
      // Both readings take the character: the common case, kept short.
      auto p = static_cast<std::size_t>(settings.position);
      // The range check comes before the index, so a position outside 1..5 is a miss rather than a
      // read out of range.
      return settings.position >= 1 && p <= 5 && prediction.first.contains(drawDigits[p - 1]);
    }
    case PlanKind::TwoStar: {
      const int play = settings.playType;
      // Any other play type is a miss before the draw is read.
      if (play != kTwoStarStraight && play != kTwoStarGroup) return false;
      if (drawDigits.size() != 5) return TwoStarPartsHit(play, prediction, drawDigits);
      const char tens = drawDigits[3], units = drawDigits[4];
      if (play == kTwoStarStraight) {
        return prediction.first.contains(tens) && prediction.second.contains(units);
      }
      // The group play needs two different digits, so "…33" never hits.
      return prediction.first.contains(tens) && prediction.first.contains(units) && tens != units;
    }
    case PlanKind::ThreeStar: {
      // Characters 2 to 4 are read as they stand, even on a longer comma text.
      if (drawDigits.size() < 5) return false;
      char x = drawDigits[2], y = drawDigits[3], z = drawDigits[4];
      if (settings.playType == kThreeStarStraight) {
        return prediction.first.contains(x) && prediction.second.contains(y) &&
               prediction.third.contains(z);
      }
      if (settings.playType == kThreeStarGroup) {
        return prediction.first.contains(x) && prediction.first.contains(y) &&
               prediction.first.contains(z);
      }
      return false;
    }
  }
  return false;
}

std::string ShownPrediction(const PlanSettings& settings, const WindowPrediction& prediction) {
  // The first prediction is sorted once here, and every shown form starts from it.
  std::string first = SortDigits(prediction.first.view());
  switch (settings.kind) {
    case PlanKind::Position:
      // Methods 1-3 show the class name in place of its digits.
      return prediction.className.empty() ? first : std::string(prediction.className);
    case PlanKind::TwoStar:
      switch (settings.playType) {
        case kTwoStarFrontStraight:
        case kTwoStarStraight:
          // The positions are joined by "*", e.g. "13*57".
          return first + "*" + SortDigits(prediction.second.view());
        case kTwoStarFrontBase:
        case kTwoStarBackBase:
          // The 大底 types show the bet-count text instead of digits.
          return settings.betCountText;
        case kTwoStarFrontBigSmall:
        case kTwoStarFrontOddEven:
        case kTwoStarFrontBothClasses:
        case kTwoStarBigSmall:
        case kTwoStarOddEven:
        case kTwoStarBothClasses:
          // The class play types join both predictions with no separator.
          return first + SortDigits(prediction.second.view());
        default:
          return first;
      }
    case PlanKind::ThreeStar:
      if (settings.playType == kThreeStarStraight) {
        return first + "*" + SortDigits(prediction.second.view()) + "*" +
               SortDigits(prediction.third.view());
      }
      return first;
  }
  return first;
}

}  // namespace plan
