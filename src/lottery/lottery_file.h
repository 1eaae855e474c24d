#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "lottery/lottery.h"

namespace lottery {

inline constexpr const char* kLotteryFileName = "lotteries.ini";

// The games of a lotteries.ini: each section that makes a usable profile, and
// why each of the others was refused ("lotteries.ini [xinjiang]: ..."). When
// the file gives no game at all, Chongqing's built-in profile stands in and
// fallback says why.
struct LotteryBook {
  std::vector<Lottery> games;
  std::vector<std::string> refusals;
  std::string fallback;

  // The game with this id or name; nullptr when there is none.
  const Lottery* Find(std::string_view idOrName) const;
  // "chongqing (重庆), xinjiang (新疆)": as the command line names them.
  std::string Known() const;
};

// fileName names the file in the refusals.
LotteryBook ReadLotteries(std::string_view content, std::string_view fileName);
LotteryBook LoadLotteries(const std::filesystem::path& file);

// The lotteries.ini the program ships, read from the copy built into it.
const LotteryBook& ShippedLotteries();

}  // namespace lottery
