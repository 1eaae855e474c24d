/*
 * Tests the command-line parser and the texts it serves. Each test feeds an argument list to
 * ParseCommandLine and checks either the parsed options or that it is refused with a message.
 * ParseClock and FormatClock are tested as a pair through a round trip. HelpText is checked line
 * by line: each option has one line, and no line is wider than a terminal. VersionText and
 * LicenceText are checked by their prefixes.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string_view>

namespace app {
namespace {

using namespace std::chrono;

TEST(CommandLine, NoArgumentsRunsTheWindowFromTheProgramDirectory) {
  // An empty argument list must parse. Every flag stays off and dataDir stays empty, which leaves
  // the choice of data directory to the caller.
  auto options = ParseCommandLine({});
  ASSERT_TRUE(options.ok());
  EXPECT_FALSE(options.value().console);
  EXPECT_FALSE(options.value().qt);
  EXPECT_FALSE(options.value().noStart);
  EXPECT_FALSE(options.value().clock);
  EXPECT_TRUE(options.value().dataDir.empty());
}

TEST(CommandLine, EveryOptionTogether) {
  // The data directory contains a space to show that the value is taken as one argument. The clock
  // is 29 February of a leap year, one second before midnight, which is valid only because 2024 is
  // a leap year.
  auto options = ParseCommandLine({"--console", "--qt", "--data-dir", "/tmp/x y", "--clock",
                                   "2024-02-29T23:59:58", "--no-start"});
  ASSERT_TRUE(options.ok()) << options.error().message;
  EXPECT_TRUE(options.value().console);
  EXPECT_TRUE(options.value().qt);
  EXPECT_TRUE(options.value().noStart);
  EXPECT_EQ(options.value().dataDir, "/tmp/x y");
  ASSERT_TRUE(options.value().clock);
  EXPECT_EQ(*options.value().clock, local_days{2024y / February / 29} + 23h + 59min + 58s);
}

TEST(CommandLine, QuitAfterPaintIsForTheWindow) {
  auto options = ParseCommandLine({"--quit-after-paint", "--data-dir", "/tmp"});
  ASSERT_TRUE(options.ok()) << options.error().message;
  // The flag is accepted only without --console, and it defaults to off when no arguments are
  // given.
  EXPECT_TRUE(options.value().quitAfterPaint);
  EXPECT_FALSE(options.value().console);
  EXPECT_FALSE(ParseCommandLine({}).value().quitAfterPaint);
}

TEST(CommandLine, RefusesWhatItCannotUse) {
  // Each entry must be refused. The cases cover an option missing its value, an empty file name, a
  // --clock without --console, an impossible date, a --quit-after-paint with --console, and
  // unknown words. They also cover --days values that are not a plain positive count: a sign, a
  // fraction, zero, or a number too big for an int. Finally they cover --days and --lottery
  // without --check-draws, an unknown lottery, and command options that may not be combined.
  const std::vector<std::vector<std::string>> bad = {
      {"--data-dir"},
      {"--data-dir", ""},
      {"--console", "--clock"},
      {"--console", "--clock", "2024-13-01T00:00:00"},
      {"--clock", "2024-01-01T00:00:00"},  // the window runs on the system clock
      {"--qt"},
      {"--console", "--quit-after-paint"},
      {"--frobnicate"},
      {"console"},
      // An empty file name would be ignored and the window open instead.
      {"--import-draws", ""},
      {"--export-draws", ""},
      {"--backup-archive", ""},
      {"--restore-archive", ""},
      {"--console", "--backup-archive", "b.db"},
      {"--console", "--restore-archive", "b.db"},
      {"--check-draws", "--days"},
      {"--check-draws", "--days", "0"},
      {"--check-draws", "--days", "-1"},
      {"--check-draws", "--days", "1.5"},
      {"--check-draws", "--days", "+7"},
      {"--check-draws", "--days", "99999999999"},
      {"--check-draws", "--lottery", "beijing"},
      {"--check-draws", "--lottery", ""},
      {"--days", "7"},
      {"--lottery", "chongqing"},
      {"--check-draws", "--console"},
      {"--check-draws", "--import-draws", "in.csv"},
      {"--export-ledger", ""},
      {"--export-ledger"},
      {"--verify-ledger", "--console"},
      {"--export-ledger", "l.csv", "--console"},
      {"--verify-ledger", "--export-ledger", "l.csv"},
      {"--verify-ledger", "--import-draws", "in.csv"},
      {"--export-ledger", "-", "--export-draws", "-"},
      {"--verify-ledger", "--check-draws"},
  };
  for (const auto& args : bad) {
    auto options = ParseCommandLine(args);
    EXPECT_FALSE(options.ok()) << testing::PrintToString(args);
    // A refusal must explain itself, so the message may not be empty. The check is guarded so that
    // a wrongly accepted case reports once instead of reading an error that is not there.
    if (!options.ok()) {
      EXPECT_FALSE(options.error().message.empty());
    }
  }
}

// The four archive options are stored exactly as given, including "-". Any one of them alone is
// enough to make HasArchiveCommand true.
TEST(CommandLine, TheArchiveCommandsTakeTheirFiles) {
  auto options =
      ParseCommandLine({"--data-dir", "/tmp", "--import-draws", "in.csv", "--export-draws", "-",
                        "--backup-archive", "copy.db", "--restore-archive", "old.db"});
  ASSERT_TRUE(options.ok()) << options.error().message;
  EXPECT_EQ(options.value().importDraws, "in.csv");
  EXPECT_EQ(options.value().exportDraws, "-");
  EXPECT_EQ(options.value().backupArchive, "copy.db");
  EXPECT_EQ(options.value().restoreArchive, "old.db");
  EXPECT_TRUE(HasArchiveCommand(options.value()));
  EXPECT_FALSE(HasArchiveCommand(ParseCommandLine({"--data-dir", "/tmp"}).value()));
  for (const char* option :
       {"--import-draws", "--export-draws", "--backup-archive", "--restore-archive"}) {
    EXPECT_TRUE(HasArchiveCommand(ParseCommandLine({option, "f"}).value())) << option;
  }
}

// The ledger options count as ledger commands and not as archive commands. The exact wording of
// the message for --verify-ledger combined with another option is fixed here.
TEST(CommandLine, TheLedgerCommandsRunAlone) {
  auto exported = ParseCommandLine({"--data-dir", "/tmp", "--export-ledger", "-"});
  ASSERT_TRUE(exported.ok()) << exported.error().message;
  EXPECT_EQ(exported.value().exportLedger, "-");
  EXPECT_FALSE(exported.value().verifyLedger);
  EXPECT_TRUE(HasLedgerCommand(exported.value()));
  EXPECT_FALSE(HasArchiveCommand(exported.value()));
  auto verified = ParseCommandLine({"--verify-ledger"});
  ASSERT_TRUE(verified.ok()) << verified.error().message;
  EXPECT_TRUE(verified.value().verifyLedger);
  EXPECT_TRUE(HasLedgerCommand(verified.value()));
  EXPECT_FALSE(HasLedgerCommand(ParseCommandLine({"--import-draws", "in.csv"}).value()));
  EXPECT_EQ(ParseCommandLine({"--verify-ledger", "--console"}).error().message,
            "--export-ledger and --verify-ledger run alone");
}

// A bare --check-draws defaults to the Chongqing lottery, compared by address, and to 7 days. The
// lottery may be named either by its id or by its displayed name.
TEST(CommandLine, CheckDrawsTakesItsLotteryAndDays) {
  auto plain = ParseCommandLine({"--check-draws"});
  ASSERT_TRUE(plain.ok()) << plain.error().message;
  EXPECT_TRUE(plain.value().checkDraws);
  EXPECT_EQ(plain.value().lottery, &lottery::Chongqing());
  EXPECT_EQ(plain.value().checkDays, 7);
  EXPECT_FALSE(HasArchiveCommand(plain.value()));
  EXPECT_FALSE(ParseCommandLine({}).value().checkDraws);
  for (const char* name : {"chongqing", "重庆"}) {
    auto options = ParseCommandLine({"--check-draws", "--lottery", name, "--days", "30"});
    ASSERT_TRUE(options.ok()) << options.error().message;
    EXPECT_EQ(options.value().lottery, &lottery::Chongqing()) << name;
    EXPECT_EQ(options.value().checkDays, 30);
  }
}

TEST(Clock, ParsesOnlyRealTimesInTheExactForm) {
  // Only "YYYY-MM-DDTHH:MM:SS" is accepted. The bad cases show what is refused: a missing T,
  // missing seconds, 29 February in a non-leap year, hour 24, minute 60, a leap second, a
  // non-digit, a sign in the year, and a trailing zone.
  EXPECT_EQ(ParseClock("2023-12-31T00:00:00"), local_days{2023y / December / 31});
  const std::vector<std::string> bad = {
      "",
      "2023-12-31 00:00:00",
      "2023-12-31T00:00",
      "2023-02-29T10:00:00",
      "2023-12-31T24:00:00",
      "2023-12-31T23:60:00",
      "2023-12-31T23:59:60",
      "2023-1a-31T23:59:59",
      "+023-12-31T23:59:59",
      "2023-12-31T23:59:59Z",
  };
  for (const auto& text : bad) EXPECT_FALSE(ParseClock(text)) << text;
}

TEST(Clock, FormatDropsMillisecondsAndRoundTrips) {
  // The 999 ms are truncated, not rounded. Formatting gives 07:08:09, and parsing that back gives
  // the time floored to whole seconds.
  auto time = local_days{2024y / March / 5} + 7h + 8min + 9s + 999ms;
  EXPECT_EQ(FormatClock(time), "2024-03-05T07:08:09");
  EXPECT_EQ(ParseClock(FormatClock(time)), floor<seconds>(time));
}

TEST(CommandLine, HelpAndVersionAskNothingElse) {
  // --help is accepted even after another option, and neither of help and version sets the other.
  const std::vector<std::vector<std::string>> help = {{"--help"}, {"-h"}, {"--console", "--help"}};
  for (const auto& args : help) {
    auto options = ParseCommandLine(args);
    ASSERT_TRUE(options.ok()) << testing::PrintToString(args);
    EXPECT_TRUE(options.value().help);
    EXPECT_FALSE(options.value().version);
  }
  auto version = ParseCommandLine({"--version"});
  ASSERT_TRUE(version.ok());
  EXPECT_TRUE(version.value().version);
  EXPECT_FALSE(version.value().help);
}

TEST(CommandLine, HelpGivesEveryOptionOneLine) {
  std::vector<std::string> lines;
  std::istringstream help(HelpText());
  for (std::string line; std::getline(help, line);) lines.push_back(line);
  // Option lines are the lines that start with two spaces. Each option text must appear on exactly
  // one of them, so an option that is listed twice, or not at all, fails.
  for (const std::string option :
       {"--help", "--version", "--data-dir DIR", "--console", "--qt", "--clock", "--no-start",
        "--quit-after-paint", "--import-draws FILE", "--export-draws FILE", "--backup-archive FILE",
        "--restore-archive FILE", "--export-ledger FILE", "--verify-ledger", "--check-draws",
        "--lottery NAME", "--days N"}) {
    auto mentions = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.starts_with("  ") && line.find(option) != std::string::npos;
    });
    EXPECT_EQ(mentions, 1) << option << "\n" << HelpText();
  }
  // A terminal's columns: a Chinese character (three UTF-8 bytes) takes two.
  auto columns = [](const std::string& line) {
    std::size_t width = 0;
    for (unsigned char c : line) {
      // Only lead bytes are counted; UTF-8 continuation bytes (10xxxxxx) add nothing. For example,
      // a Chinese character is three bytes: the lead byte 1110xxxx adds 2 and its two continuation
      // bytes add 0. An ASCII byte adds 1.
      if ((c & 0xC0) != 0x80) width += (c & 0xF0) == 0xE0 ? 2 : 1;
    }
    return width;
  };
  for (const auto& line : lines) EXPECT_LE(columns(line), 80u) << line;
}

// "N.N.N": three dot-separated runs of digits.
bool IsDottedVersion(std::string_view text) {
  // The text is split at each dot, and every part must be a non-empty run of digits. For example,
  // "1.2.3" gives three parts and is true, and "1.0" gives two parts and is false. Both "1..2" and
  // a trailing "1.2.3." contain an empty part and return false.
  int parts = 0;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    ++parts;
    if (dot == std::string_view::npos) return parts == 3;
    text.remove_prefix(dot + 1);
  }
}

TEST(CommandLine, VersionIsTheProgramsNameAndADottedNumber) {
  const std::string version = VersionText();
  // rfind with position 0 is a starts-with test. The 8 skipped characters are "lanzhou " with its
  // space, which leaves only the number.
  ASSERT_EQ(version.rfind("lanzhou ", 0), 0u) << version;
  EXPECT_TRUE(IsDottedVersion(std::string_view(version).substr(8))) << version;
  EXPECT_FALSE(IsDottedVersion("1.0"));
  EXPECT_FALSE(IsDottedVersion("1.x.0"));
}

TEST(CommandLine, LicenceIsGplThreeOrLater) {
  const std::string licence = LicenceText();
  EXPECT_EQ(licence.rfind("License GPL-3.0-or-later ", 0), 0u) << licence;
  EXPECT_NE(licence.find("NO WARRANTY"), std::string::npos) << licence;
}

}  // namespace
}  // namespace app
