#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "lottery/lottery.h"
#include "ui/window.h"

namespace app {

struct Options {
  std::filesystem::path dataDir;  // empty: found as data_directory.h says
  bool console = false;
  bool qt = false;  // the console drives the Qt window instead of one in memory
  std::optional<ui::LocalTime> clock;
  bool noStart = false;
  bool quitAfterPaint = false;           // timing the start: end once the window has painted
  std::filesystem::path importDraws;     // a draw file to add to the archive, then exit
  std::filesystem::path exportDraws;     // where to write the whole archive ("-": stdout)
  std::filesystem::path backupArchive;   // where to copy draws.db, then exit
  std::filesystem::path restoreArchive;  // a backup to put in place of draws.db, then exit
  bool checkDraws = false;               // print the archive's missing draws, then exit
  std::filesystem::path exportLedger;    // where to write the ledger ("-": stdout)
  bool verifyLedger = false;             // check the ledger's chain, then exit
  const lottery::Lottery* lottery =
      &lottery::Chongqing();  // whose draws are imported, exported, checked
  int checkDays = 7;
  bool help = false;
  bool version = false;
};

// Whether any of the archive commands (import, export, backup, restore) is asked.
bool HasArchiveCommand(const Options& options);

// Whether --export-ledger or --verify-ledger is asked.
bool HasLedgerCommand(const Options& options);

// The program's arguments, without the program name. Every option is one
// line of ParseCommandLine and one line of HelpText.
base::Result<Options> ParseCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string HelpText();

// What --version prints: "lanzhou 1.0.0".
std::string VersionText();
// The licence the program is given under, for --version.
std::string LicenceText();

// YYYY-MM-DDTHH:MM:SS, a real calendar date and time of day.
std::optional<ui::LocalTime> ParseClock(std::string_view text);
std::string FormatClock(ui::LocalTime time);

}  // namespace app
