// Each game's draws go through the real program's archive commands apart:
// imported, exported and checked by --lottery, each at its own door.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lanzhou_program.h"
#include "temp_dir.h"

namespace {

// The captured standard output, standard error and exit code of one run. The status stays -1 when
// the program did not exit normally.
struct Outcome {
  std::string output;
  std::string errors;
  int status = -1;
};

// Runs the program through the shell after --data-dir, sending stdout and stderr into files in dir
// and then reading both back whole. args is pasted into the command as it stands, so callers
// supply their own leading spaces.
Outcome RunProgram(const std::filesystem::path& dir, const std::string& args) {
  const auto output = dir / "output.txt", errors = dir / "errors.txt";
  const std::string command = LanzhouProgram().string() + " --data-dir " + dir.string() + " " +
                              args + " > " + output.string() + " 2> " + errors.string();
  const int status = std::system(command.c_str());
  auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };
  // WEXITSTATUS only has a meaning when WIFEXITED holds, so a child ended by a signal reports -1.
  return {read(output), read(errors), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// "DATE-001" to "DATE-last" but the holes, in width 3.
std::vector<std::string> Issues(const char* date, int last, std::vector<int> holes = {}) {
  std::vector<std::string> issues;
  // Sequences run from 1 to last inclusive. For example, Issues("20261210", 48, {10, 47, 48})
  // yields 45 issues: 001 through 046 without 010.
  for (int sequence = 1; sequence <= last; ++sequence) {
    if (std::find(holes.begin(), holes.end(), sequence) != holes.end()) continue;
    char issue[32];
    // %03d pads to three digits but does not cut longer numbers, so sequence 1000 would print four
    // digits.
    std::snprintf(issue, sizeof issue, "%s-%03d", date, sequence);
    issues.push_back(issue);
  }
  return issues;
}

class GameArchiveTest : public ::testing::Test {
 protected:
  // Writes a CSV with an issue,code header and the code 12345 on every row, then imports it. game
  // is appended as it stands, so a non-empty one must begin with a space.
  Outcome Import(const std::vector<std::string>& issues, const std::string& game) {
    const auto file = dir.path() / "draws.csv";
    std::ofstream out(file);
    out << "issue,code\n";
    for (const std::string& issue : issues) out << issue << ",12345\n";
    out.close();
    return RunProgram(dir.path(), "--import-draws " + file.string() + game);
  }

  // The exported issues, one a line, without the header.
  std::vector<std::string> Exported(const std::string& game) {
    // The target "-" sends the CSV to standard output.
    const Outcome exported = RunProgram(dir.path(), "--export-draws -" + game);
    EXPECT_EQ(exported.status, 0) << exported.errors;
    std::vector<std::string> issues;
    std::istringstream lines(exported.output);
    for (std::string line; std::getline(lines, line);) {
      // Only lines that begin with a digit count as issues, which drops the header and any report
      // line. The issue is the text before the first comma.
      if (!line.empty() && line[0] >= '0' && line[0] <= '9')
        issues.push_back(line.substr(0, line.find(',')));
    }
    return issues;
  }

  TempDir dir;
};

TEST_F(GameArchiveTest, EachGamesDrawsStayInItsOwnArchive) {
  // An empty game imports into the archive that the export with --lottery chongqing also shows
  // below.
  ASSERT_EQ(Import(Issues("20261210", 120), "").status, 0);
  ASSERT_EQ(Import(Issues("20261210", 48), " --lottery xinjiang").status, 0);
  ASSERT_EQ(Import({"2027036", "2027037"}, " --lottery 排列五").status, 0);
  EXPECT_EQ(Exported("").size(), 120u);
  EXPECT_EQ(Exported(" --lottery chongqing").size(), 120u);
  // Xinjiang is named in Chinese here and in Latin letters at import, so both names must reach one
  // archive.
  const std::vector<std::string> xinjiang = Exported(" --lottery 新疆");
  ASSERT_EQ(xinjiang.size(), 48u);
  EXPECT_EQ(xinjiang.front(), "20261210-001");
  EXPECT_EQ(xinjiang.back(), "20261210-048");
  EXPECT_EQ(Exported(" --lottery pailie5"), (std::vector<std::string>{"2027036", "2027037"}));
  // Nothing was imported for tianjin, so its export holds no issues.
  EXPECT_EQ(Exported(" --lottery tianjin"), std::vector<std::string>{});
}

TEST_F(GameArchiveTest, TheDoorReadsTheGamesOwnRangeAndForm) {
  struct Case {
    const char* issue;
    const char* game;
    const char* reason;
  };
  // Each case imports one issue that the game's range or form rejects. The reason is searched for
  // in output and errors together, and the game's export must stay empty afterwards.
  for (const Case& c : std::vector<Case>{
           {"20261210-049", " --lottery xinjiang", "sequence 049 outside 001-048"},
           {"20261210-0001", "", "bad issue number"},
           {"20261210-001", " --lottery pailie5", "bad issue number"},
           {"2027359", " --lottery pailie5", "sequence 359 outside 001-358"},
       }) {
    const Outcome imported = Import({c.issue}, c.game);
    EXPECT_NE((imported.output + imported.errors).find(c.reason), std::string::npos)
        << c.issue << c.game << "\n"
        << imported.output << imported.errors;
    EXPECT_EQ(Exported(c.game), std::vector<std::string>{}) << c.issue << c.game;
  }
}

TEST_F(GameArchiveTest, CheckDrawsFollowsTheGamesSchedule) {
  ASSERT_EQ(Import(Issues("20261210", 48, {10, 47, 48}), " --lottery xinjiang").status, 0);
  ASSERT_EQ(Import(Issues("20261211", 3), " --lottery xinjiang").status, 0);
  const Outcome checked = RunProgram(dir.path(), "--check-draws --lottery xinjiang --days 2");
  // Each gap is given as its first and last missing issue (010 alone, then 047 and 048 together),
  // followed by the total count of missing issues.
  EXPECT_EQ(checked.output,
            "20261210-010 20261210-010\n"
            "20261210-047 20261210-048\n"
            "missing 3\n");
  // Status 1 marks that draws are missing.
  EXPECT_EQ(checked.status, 1) << checked.errors;
}

TEST_F(GameArchiveTest, AnUnknownGameIsRefusedNamingTheKnownOnes) {
  // An unknown game is refused with status 2 on both export and import, whether it is named in
  // Latin letters or Chinese, and the message lists every known game with its Chinese name.
  for (const char* args :
       {"--export-draws - --lottery beijing", "--import-draws x.csv --lottery 北京"}) {
    const Outcome refused = RunProgram(dir.path(), args);
    EXPECT_EQ(refused.status, 2) << args;
    EXPECT_NE(refused.errors.find("known: chongqing (重庆), chongqing59 (重庆59), xinjiang (新疆), "
                                  "tianjin (天津), pailie5 (排列五)"),
              std::string::npos)
        << args << "\n"
        << refused.errors;
  }
}

}  // namespace
