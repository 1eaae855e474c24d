/*
 * Wires every area's handlers onto one shared context, so the program and the tests each need only
 * a single call once their context is built.
 */
#include "app/bind_handlers.h"

#include "app/startup.h"
#include "archive/archive_handlers.h"
#include "backtest/backtest_handlers.h"
#include "backtest/check_handlers.h"
#include "draws/draw_handlers.h"
#include "ledger/ledger_handlers.h"
#include "net/draw_video.h"
#include "output/output_handlers.h"
#include "plan/plan_handlers.h"
#include "push/push_handlers.h"
#include "search/search_handlers.h"
#include "settings/settings_file.h"
#include "trend/trend_handlers.h"

namespace app {

// Calls thirteen binders in the order listed, one per area (backtest has two), each with the same
// context.
void BindHandlers(core::Context& ctx) {
  BindStartupHandlers(ctx);
  settings::BindSettingsHandlers(ctx);
  net::BindDrawVideoHandlers(ctx);
  output::BindOutputHandlers(ctx);
  plan::BindPlanHandlers(ctx);
  draws::BindDrawHandlers(ctx);
  search::BindSearchHandlers(ctx);
  archive::BindArchiveHandlers(ctx);
  trend::BindTrendHandlers(ctx);
  push::BindPushHandlers(ctx);
  backtest::BindBacktestHandlers(ctx);
  backtest::BindCheckHandlers(ctx);
  ledger::BindLedgerHandlers(ctx);
}

}  // namespace app
