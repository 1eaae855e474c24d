/*
 * Parses the program's arguments into Options with CLI11 and refuses the combinations of commands
 * that cannot run together. DescribeOptions is the single declaration of every option.
 * ParseCommandLine and HelpText each build a fresh CLI::App through it, so the parser and the help
 * text list the same options. Per-option checks refuse bad values before an option's callback
 * stores anything. After parsing, the mixture rules run in sequence. ParseClock and FormatClock
 * convert between ui::LocalTime and the YYYY-MM-DDTHH:MM:SS text used by --clock and by the
 * console.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "base/text.h"

namespace app {
namespace {

// Reads the text from pos, at most length characters, as a decimal int. IsDigits refuses signs and
// other characters first. from_chars then fails on values out of int range, for example a
// twenty-digit count. The end check requires the whole field to be consumed.
bool ParseField(std::string_view text, std::size_t pos, std::size_t length, int& out) {
  auto field = text.substr(pos, length);
  if (!base::IsDigits(field)) return false;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
  return ec == std::errc() && end == field.data() + field.size();
}

// CLI11 treats a non-empty return from a check as its error message, so an empty value is the only
// thing refused here.
std::string CheckDirectory(const std::string& text) {
  return text.empty() ? "needs a directory" : "";
}

std::string CheckFile(const std::string& text) { return text.empty() ? "needs a file" : ""; }

// The text is parsed here only to validate it; the option's callback parses it a second time to
// store it.
std::string CheckClock(const std::string& text) {
  return ParseClock(text) ? "" : "not a time YYYY-MM-DDTHH:MM:SS: " + text;
}

// Accepts only all-digit text that fits an int and is at least 1. So "0", "-3" and "7d" are all
// refused.
std::string CheckDays(const std::string& text) {
  int days = 0;
  const bool whole = base::IsDigits(text) && ParseField(text, 0, text.size(), days);
  return whole && days > 0 ? "" : "not a positive whole number of days: " + text;
}

// Lists every lottery as "id (name)", joined by ", ", for the error shown after an unknown
// --lottery name.
std::string KnownLotteries() {
  std::string known;
  for (const lottery::Lottery* lottery : lottery::Lotteries()) {
    known += (known.empty() ? "" : ", ") + lottery->id + " (" + lottery->name + ")";
  }
  return known;
}

std::string CheckLottery(const std::string& text) {
  return lottery::FindLottery(text) ? "" : "no lottery " + text + "; known: " + KnownLotteries();
}

// The one description of the command line: parsing and --help both read it.
// Keep each help line within 80 columns.
void DescribeOptions(CLI::App& cli, Options& options) {
  cli.description("岚舟 (Lanzhou): formula plans for the Chongqing five-digit lottery");
  // With a text given, CLI11 throws CallForVersion when it meets --version, and ParseCommandLine
  // turns that into options.version.
  cli.set_version_flag("--version", VersionText() + "\n" + LicenceText(),
                       "Print the version and exit");
  cli.add_option("--data-dir", options.dataDir, "Keep the data files in DIR (made if missing)")
      ->type_name("DIR")
      ->check(CheckDirectory);
  cli.add_flag("--console", options.console, "Run without a display, commands on standard input");
  cli.add_flag("--qt", options.qt, "The console drives the real window, offscreen");
  // The callback runs only after CheckClock has accepted the text, so options.clock is set
  // whenever --clock is given and parsed.
  cli.add_option_function<std::string>(
         "--clock", [&](const std::string& text) { options.clock = ParseClock(text); },
         "Start the console's clock at this local time")
      ->type_name("YYYY-MM-DDTHH:MM:SS")
      ->check(CheckClock);
  cli.add_flag("--no-start", options.noStart, "Skip the start-up sequence, keep the form values");
  cli.add_flag("--quit-after-paint", options.quitAfterPaint,
               "End once the window has painted (timing the start)");
  cli.add_option("--import-draws", options.importDraws, "Add the draws of FILE to the archive")
      ->type_name("FILE")
      ->check(CheckFile);
  cli.add_option("--export-draws", options.exportDraws,
                 "Write every archived draw to FILE (CSV; -: stdout)")
      ->type_name("FILE")
      ->check(CheckFile);
  cli.add_option("--backup-archive", options.backupArchive,
                 "Copy the archive to FILE, safely while in use")
      ->type_name("FILE")
      ->check(CheckFile);
  cli.add_option("--restore-archive", options.restoreArchive,
                 "Put the backup FILE in place of the archive")
      ->type_name("FILE")
      ->check(CheckFile);
  cli.add_option("--export-ledger", options.exportLedger,
                 "Write the ledger of plans to FILE (CSV; -: stdout)")
      ->type_name("FILE")
      ->check(CheckFile);
  cli.add_flag("--verify-ledger", options.verifyLedger,
               "Check the ledger's hash chain; status 1 if broken");
  cli.add_flag("--check-draws", options.checkDraws,
               "Print the archive's missing draws; status 1 if any");
  // CheckLottery refuses unknown names first, so the stored pointer comes from a successful
  // lookup. Without the option, the Chongqing default in Options stays.
  cli.add_option_function<std::string>(
         "--lottery",
         [&](const std::string& text) { options.lottery = lottery::FindLottery(text); },
         "The game the draws are of (chongqing unless named)")
      ->type_name("NAME")
      ->check(CheckLottery);
  // The value lands straight in options.checkDays. Without --days the default of 7 in Options
  // remains.
  cli.add_option_function<std::string>(
         "--days",
         [&](const std::string& text) {
           // CheckDays has read it already.
           (void)ParseField(text, 0, text.size(), options.checkDays);
         },
         "Look N days back from the newest archived draw (7)")
      ->type_name("N")
      ->check(CheckDays);
  cli.footer(
      "Without --data-dir the data live beside the program when it keeps them there,\n"
      "otherwise in $XDG_DATA_HOME/lanzhou (~/.local/share/lanzhou).");
}

}  // namespace

// An empty path means the command was not asked; the four archive commands are the four paths
// tested.
bool HasArchiveCommand(const Options& options) {
  return !options.importDraws.empty() || !options.exportDraws.empty() ||
         !options.backupArchive.empty() || !options.restoreArchive.empty();
}

bool HasLedgerCommand(const Options& options) {
  return !options.exportLedger.empty() || options.verifyLedger;
}

// Returns Options, or an Error for a CLI11 parse error or a forbidden mixture. --help and
// --version set flags instead of returning, and the mixture checks below still run after them.
base::Result<Options> ParseCommandLine(const std::vector<std::string>& args) {
  Options options;
  // A fresh App on each call, bound by reference to this call's options through DescribeOptions.
  CLI::App cli("", "lanzhou");
  DescribeOptions(cli, options);
  // CLI11 takes the arguments last first.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    cli.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    options.help = true;
  } catch (const CLI::CallForVersion&) {
    options.version = true;
  } catch (const CLI::ParseError& e) {
    return base::Error{e.what()};
  }
  // The real window follows the system clock.
  if (options.clock && !options.console) return base::Error{"--clock needs --console"};
  // --qt only changes which window the console drives, so it is meaningless without --console.
  if (options.qt && !options.console) return base::Error{"--qt needs --console"};
  // The archive commands do their work and exit, so they cannot share a run with the console
  // session.
  if (HasArchiveCommand(options) && options.console) {
    return base::Error{
        "--import-draws, --export-draws, --backup-archive and --restore-archive run alone"};
  }
  // --days goes only with --check-draws, while --lottery may also go with an import or export. For
  // example, --lottery with --export-draws passes, and --days with --export-draws fails.
  if ((cli.count("--lottery") > 0 || cli.count("--days") > 0) && !options.checkDraws) {
    const bool importOrExport = !options.importDraws.empty() || !options.exportDraws.empty();
    if (cli.count("--days") > 0 || !importOrExport) {
      return base::Error{
          "--lottery and --days go with --check-draws"
          "; --lottery also with --import-draws and --export-draws"};
    }
  }
  // --check-draws also excludes the console and the archive commands. A ledger command given with
  // it is refused by the next check.
  if (options.checkDraws && (HasArchiveCommand(options) || options.console)) {
    return base::Error{"--check-draws runs alone"};
  }
  // Exporting and verifying the ledger in one run is refused too, as is either one with any other
  // command.
  const bool both = !options.exportLedger.empty() && options.verifyLedger;
  if (HasLedgerCommand(options) &&
      (both || options.console || options.checkDraws || HasArchiveCommand(options))) {
    return base::Error{"--export-ledger and --verify-ledger run alone"};
  }
  if (options.quitAfterPaint && options.console) {
    return base::Error{"--quit-after-paint is for the window, not --console"};
  }
  return options;
}

// Builds the same description into a throwaway Options, so the help text shows exactly what
// ParseCommandLine accepts.
std::string HelpText() {
  Options ignored;
  CLI::App cli("", "lanzhou");
  DescribeOptions(cli, ignored);
  return cli.help();
}

// LANZHOU_VERSION is joined by string-literal concatenation, so it has to be a string-literal
// macro defined for the build.
std::string VersionText() { return "lanzhou " LANZHOU_VERSION; }

std::string LicenceText() {
  return "License GPL-3.0-or-later <https://www.gnu.org/licenses/gpl-3.0.html>: you may share\n"
         "and change it under its terms; there is NO WARRANTY, to the extent the law allows.";
}

// Only the fixed layout is accepted: exactly 19 characters, with the separators at offsets 4, 7,
// 10, 13 and 16, and every field all digits.
std::optional<ui::LocalTime> ParseClock(std::string_view text) {
  using namespace std::chrono;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':') {
    return std::nullopt;
  }
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!ParseField(text, 0, 4, y) || !ParseField(text, 5, 2, mo) || !ParseField(text, 8, 2, d) ||
      !ParseField(text, 11, 2, h) || !ParseField(text, 14, 2, mi) || !ParseField(text, 17, 2, s)) {
    return std::nullopt;
  }
  year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
  // date.ok() refuses days that do not exist, such as day 30 of month 2. Seconds stop at 59, so a
  // leap second is refused, and hours stop at 23, so 24:00:00 is refused.
  if (!date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
  return local_days{date} + hours{h} + minutes{mi} + seconds{s};
}

std::string FormatClock(ui::LocalTime time) {
  using namespace std::chrono;
  // floor rounds toward the earlier day, so even times before the epoch give a time of day within
  // one day.
  auto days = floor<std::chrono::days>(time);
  year_month_day date{days};
  hh_mm_ss clock{floor<seconds>(time - days)};
  char buffer[64];
  // The output is zero-padded to the layout ParseClock reads, so for four-digit years the
  // formatted time parses back to the same second.
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02ld:%02ld:%02ld", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), long(clock.hours().count()),
                long(clock.minutes().count()), long(clock.seconds().count()));
  return buffer;
}

}  // namespace app
