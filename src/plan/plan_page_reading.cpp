#include "plan/plan_page_reading.h"

namespace plan {

std::string SelectedItem(const ui::Window& window, const std::string& combo) {
  const int index = window.CurrentIndex(combo);
  return index < 0 ? std::string() : window.ItemText(combo, index);
}

void SelectCheckedPosition(ui::Window& window, const std::string& combo) {
  for (std::size_t i = 0; i < kPositionRadios.size(); ++i) {
    if (window.Checked(kPositionRadios[i])) window.SetCurrentIndex(combo, static_cast<int>(i));
  }
}

std::optional<int> OneKeyPlay(const ui::Window& window, PlanKind kind) {
  switch (kind) {
    case PlanKind::Position:
      break;
    case PlanKind::TwoStar:
      if (window.Checked("单选框_后二复试")) return kTwoStarGroup;
      if (window.Checked("单选框_后二直选复试")) return kTwoStarStraight;
      break;
    case PlanKind::ThreeStar:
      if (window.Checked("单选框_后三组选")) return kThreeStarGroup;
      if (window.Checked("单选框_后三直选复试")) return kThreeStarStraight;
      break;
  }
  return std::nullopt;
}

int StartingPlay(const ui::Window& window, PlanKind kind) {
  switch (kind) {
    case PlanKind::Position:
      break;
    case PlanKind::TwoStar:
      return OneKeyPlay(window, kind).value_or(kTwoStarStraight);
    case PlanKind::ThreeStar:
      return OneKeyPlay(window, kind).value_or(kThreeStarStraight);
  }
  return kMethodDigits;
}

}  // namespace plan
