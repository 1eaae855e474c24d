#pragma once

#include <filesystem>

#include "core/context.h"
#include "lottery/lottery.h"
#include "lottery/lottery_file.h"

namespace app {

// The game the program follows: the games of the data directory's
// lotteries.ini, the one chosen in 组合框_彩种 and kept in sz.ini. The
// context refers to game(), which switching overwrites in place, so every
// area follows at once.
class GameSelection {
 public:
  // Reads lotteries.ini and the choice in sz.ini; Chongqing without one.
  explicit GameSelection(const std::filesystem::path& dataDir);
  GameSelection(const GameSelection&) = delete;
  GameSelection& operator=(const GameSelection&) = delete;

  const lottery::Lottery& game() const { return game_; }
  const lottery::LotteryBook& book() const { return book_; }

  // Fills 组合框_彩种 and switches on the user's choice.
  void Bind(core::Context& ctx);
  // Why lotteries.ini gave less than it holds; empty when it gave all.
  std::string Notice() const;

  // Makes game `index` of the book the program's game: keeps the choice,
  // empties the draw list and fills it from that game's archive and pages.
  void Switch(core::Context& ctx, int index);

 private:
  void Choose(const lottery::Lottery& game);

  std::filesystem::path dataDir_;
  lottery::LotteryBook book_;
  lottery::Lottery game_;
};

// Where sz.ini keeps the game.
inline constexpr const char* kGameSection = "彩种";
inline constexpr const char* kGameKey = "lottery";

}  // namespace app
