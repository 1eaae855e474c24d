#include "app/game_selection.h"

#include "archive/archive_handlers.h"
#include "draws/draw_list.h"
#include "draws/draw_list_reading.h"
#include "draws/draw_refresh.h"
#include "storage/ini_file.h"
#include "trend/trend_handlers.h"

namespace app {
namespace {

constexpr const char* kCombo = "组合框_彩种";
constexpr std::size_t kListedDraws = 180;

std::filesystem::path SettingsFile(const std::filesystem::path& dataDir) {
  return dataDir / "sz.ini";
}

}  // namespace

GameSelection::GameSelection(const std::filesystem::path& dataDir)
    : dataDir_(dataDir),
      book_(lottery::LoadLotteries(dataDir / lottery::kLotteryFileName)),
      game_(lottery::Chongqing()) {
  // Chongqing is always there to go back to, even when its section was refused.
  if (!book_.Find(lottery::Chongqing().id)) {
    book_.games.insert(book_.games.begin(), lottery::Chongqing());
  }
  const std::string kept = storage::ReadIniKey(SettingsFile(dataDir), kGameSection, kGameKey, "");
  if (const lottery::Lottery* chosen = book_.Find(kept)) Choose(*chosen);
}

// Chongqing is always the built-in profile: its rules are the program's own.
void GameSelection::Choose(const lottery::Lottery& game) {
  game_ = game.id == lottery::Chongqing().id ? lottery::Chongqing() : game;
}

std::string GameSelection::Notice() const {
  if (!book_.fallback.empty()) return book_.fallback + "，只用重庆";
  return book_.refusals.empty() ? "" : book_.refusals.front();
}

void GameSelection::Bind(core::Context& ctx) {
  ui::Window& window = ctx.window;
  std::vector<std::string> names;
  for (const lottery::Lottery& game : book_.games) names.push_back(game.name);
  std::vector<std::string> shown;
  for (int i = 0; i < window.ItemCount(kCombo); ++i) shown.push_back(window.ItemText(kCombo, i));
  // The form's own items stay while they are the games, as every control's do.
  if (shown != names) {
    window.ClearItems(kCombo);
    for (const std::string& name : names) window.AddItem(kCombo, name);
  }
  for (std::size_t i = 0; i < book_.games.size(); ++i) {
    const int index = static_cast<int>(i);
    if (book_.games[i].id == game_.id && window.CurrentIndex(kCombo) != index) {
      window.SetCurrentIndex(kCombo, index);
    }
  }
  ctx.window.Bind(kCombo, ui::Event::ItemChosen, [this, &ctx](int index) { Switch(ctx, index); });
}

void GameSelection::Switch(core::Context& ctx, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= book_.games.size()) return;
  if (book_.games[static_cast<std::size_t>(index)].id == game_.id) return;
  Choose(book_.games[static_cast<std::size_t>(index)]);
  // The choice stands even when sz.ini cannot be written; the next start
  // then opens on the game kept before.
  (void)storage::WriteIniKey(SettingsFile(dataDir_), kGameSection, kGameKey, game_.id);
  ui::Window& window = ctx.window;
  window.DeleteAllRows(draws::kDrawList);
  // Newest first, as the list shows them; the pages then add what is newer.
  const std::vector<lottery::Draw> archived = archive::NewestArchivedDraws(ctx, kListedDraws);
  for (auto draw = archived.rbegin(); draw != archived.rend(); ++draw) {
    const int row = window.InsertRow(draws::kDrawList, -1);
    window.SetCell(draws::kDrawList, row, 0, draw->issue);
    window.SetCell(draws::kDrawList, row, 1, draw->code);
  }
  draws::ShowLatestDraw(window);
  draws::RefreshDraws(ctx);
  trend::RebuildTrendChart(ctx);
}

}  // namespace app
