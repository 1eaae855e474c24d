#pragma once

#include "core/context.h"

namespace backtest {

// 超级按钮_样本外检验: the 回测 page's search trained and tested walking
// forward over the chosen draws, a row and a point of the chart per step.
void StartWalkForward(core::Context& ctx);

// 超级按钮_随机对照: the same search over fair synthetic draws, the real best
// rate set among theirs.
void StartRandomControl(core::Context& ctx);

// The two tests' buttons and 超级按钮_停止检验.
void BindCheckHandlers(core::Context& ctx);

}  // namespace backtest
