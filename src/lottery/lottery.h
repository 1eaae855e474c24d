#pragma once

#include <span>
#include <string>
#include <string_view>

#include "lottery/draw_sources.h"
#include "lottery/schedule.h"

namespace lottery {

// How a game writes its issues: the date and the sequence of the day
// ("YYYYMMDD-NNN"), or the year and a number running through it ("YYYYNNN").
enum class IssueForm { DatedSequence, YearRunning };

// A game as data: everything that differs from one lottery to the next.
struct Lottery {
  std::string id;    // the archive's key: never changes once draws are stored
  std::string name;  // as 标签_提示 names the game
  Schedule schedule;
  int digits = 0;  // of a code
  SourcePages sources;
  IssueForm issueForm = IssueForm::DatedSequence;
  int sequenceWidth = 3;  // digits of the sequence or running number
  // The countdown as "MM:SS", and "HH:MM:SS" from an hour on, rather than
  // Chongqing's own minutes with a "0" in front.
  bool clockCountdown = false;
};

// The Chongqing lottery: 120 draws a day, every 10 minutes from 10:00 to
// 21:50 and every 5 minutes from 22:00 to 01:55; draw 001 at 00:05, 120 at
// midnight.
const Lottery& Chongqing();

// Every profile: Chongqing's built-in one, then the other games of the
// lotteries.ini the program ships.
std::span<const Lottery* const> Lotteries();
// The profile with this id or name; nullptr when there is none.
const Lottery* FindLottery(std::string_view idOrName);

}  // namespace lottery
