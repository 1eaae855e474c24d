// The real program checks an archive it filled from a draw file: the holes
// it names are the ones left out of the file, and its status says whether
// there were any.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "lanzhou_program.h"
#include "temp_dir.h"

namespace {

struct Outcome {
  std::string output;
  std::string errors;
  int status = -1;
};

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
  return {read(output), read(errors), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Every issue of the 9th, the 10th and the 11th up to 060, but the holes.
void WriteDraws(const std::filesystem::path& file, const std::set<std::string>& holes) {
  std::ofstream out(file);
  out << "issue,code\n";
  for (auto [date, last] : {std::pair{"20261209", 120}, {"20261210", 120}, {"20261211", 60}}) {
    for (int sequence = 1; sequence <= last; ++sequence) {
      char issue[32];
      std::snprintf(issue, sizeof issue, "%s-%03d", date, sequence);
      if (!holes.contains(issue)) out << issue << ",12345\n";
    }
  }
}

class CheckDrawsTest : public ::testing::Test {
 protected:
  void Import(const std::set<std::string>& holes) {
    const auto file = dir.path() / "draws.csv";
    WriteDraws(file, holes);
    const Outcome imported = RunProgram(dir.path(), "--import-draws " + file.string());
    ASSERT_EQ(imported.status, 0) << imported.output << imported.errors;
  }

  TempDir dir;
};

TEST_F(CheckDrawsTest, ThreeHolesPrintExactlyThoseThreeRuns) {
  // One issue alone, three across midnight (120 of the 10th is drawn at
  // midnight, 001 of the 11th at 00:05), two in the night window.
  Import({"20261209-077", "20261210-119", "20261210-120", "20261211-001", "20261211-012",
          "20261211-013"});
  const Outcome checked = RunProgram(dir.path(), "--check-draws");
  EXPECT_EQ(checked.output,
            "20261209-077 20261209-077\n"
            "20261210-119 20261211-001\n"
            "20261211-012 20261211-013\n"
            "missing 6\n");
  EXPECT_EQ(checked.errors, "");
  EXPECT_EQ(checked.status, 1);
  // The day up to the newest draw (16:00 on the 11th) starts after 16:00 on the 10th.
  const Outcome lastDay = RunProgram(dir.path(), "--check-draws --lottery chongqing --days 1");
  EXPECT_EQ(lastDay.output,
            "20261210-119 20261211-001\n"
            "20261211-012 20261211-013\n"
            "missing 5\n");
  EXPECT_EQ(lastDay.status, 1);
}

TEST_F(CheckDrawsTest, NothingMissingSaysSoWithStatusZero) {
  Import({});
  for (const char* args : {"--check-draws", "--check-draws --lottery 重庆 --days 30"}) {
    const Outcome checked = RunProgram(dir.path(), args);
    EXPECT_EQ(checked.output, "missing 0\n") << args;
    EXPECT_EQ(checked.status, 0) << args;
  }
}

TEST_F(CheckDrawsTest, ABadArgumentIsRefusedWithStatusTwo) {
  Import({"20261210-050"});
  struct Case {
    const char* args;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {"--check-draws --days 0", "--days: not a positive whole number of days: 0"},
           {"--check-draws --days -3", "--days: not a positive whole number of days: -3"},
           {"--check-draws --days seven", "--days: not a positive whole number of days: seven"},
           {"--check-draws --lottery beijing", "--lottery: no lottery beijing; known: chongqing"},
           {"--days 3", "--lottery and --days go with --check-draws"},
           {"--check-draws --export-draws -", "--check-draws runs alone"},
       }) {
    const Outcome checked = RunProgram(dir.path(), c.args);
    EXPECT_EQ(checked.status, 2) << c.args;
    EXPECT_EQ(checked.output, "") << c.args;
    EXPECT_NE(checked.errors.find(c.message), std::string::npos) << c.args << "\n"
                                                                 << checked.errors;
  }
  // The archive is untouched: the hole is still there.
  EXPECT_EQ(RunProgram(dir.path(), "--check-draws").output,
            "20261210-050 20261210-050\nmissing 1\n");
}

// Status 1 would say that draws are missing; not looking at all is 2.
TEST_F(CheckDrawsTest, AnArchiveThatCannotBeOpenedIsStatusTwo) {
  std::filesystem::create_directory(dir.path() / "draws.db");
  const Outcome checked = RunProgram(dir.path(), "--check-draws");
  EXPECT_EQ(checked.status, 2);
  EXPECT_EQ(checked.output, "");
  EXPECT_NE(checked.errors.find("lanzhou: cannot open the draw archive"), std::string::npos)
      << checked.errors;
}

}  // namespace
