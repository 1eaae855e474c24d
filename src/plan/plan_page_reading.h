#pragma once

#include <array>
#include <optional>
#include <string>

#include "plan/plan_settings.h"
#include "ui/window.h"

namespace plan {

// The radios of the one-key panel's position, 万 to 个.
inline constexpr std::array<const char*, 5> kPositionRadios = {
    "单选框_万", "单选框_千", "单选框_百", "单选框_十", "单选框_个"};

// The text of the combo box's selected item; empty with no selection.
std::string SelectedItem(const ui::Window& window, const std::string& combo);

// Selects in `combo` the position whose radio is checked; leaves it otherwise.
void SelectCheckedPosition(ui::Window& window, const std::string& combo);

// The play the one-key panel's radios choose for a star kind, its group or
// its straight play; nullopt when neither is checked, and for the position
// kind, which has no such radios.
std::optional<int> OneKeyPlay(const ui::Window& window, PlanKind kind);

// The play the search and the backtest start a kind with: 定位胆, or the
// one-key panel's play, the straight one when neither radio is checked.
int StartingPlay(const ui::Window& window, PlanKind kind);

}  // namespace plan
