/*
 * Tests that WindowLock::Hold grants one hold per data directory and that the program honours it.
 * A directory reached through a symlink or through a "." and trailing-separator spelling counts as
 * the same directory. A hold ends when its object is destroyed, and it travels with a move. The
 * SecondStart fixture runs the built program through the shell beside a held directory. Such a
 * second window must exit with status 3, while the console and archive commands still run.
 */
#include "app/window_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "base/atomic_file.h"
#include "lanzhou_program.h"
#include "temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// For every spelling of the held directory, the second Hold fails with kBusy, and the message
// quotes the path as it was given rather than a resolved form.
TEST(WindowLock, OneHoldPerDirectoryThroughAnyPathUntilItIsLetGo) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directory(data);
  fs::create_directory_symlink(data, dir.path() / "link");
  {
    auto first = WindowLock::Hold(data);
    ASSERT_TRUE(first.ok()) << first.error().message;
    // data / "." / "" ends in "./" with a trailing separator, so it names data without matching it
    // as a string.
    for (const fs::path& again : {data, dir.path() / "link", data / "." / ""}) {
      auto second = WindowLock::Hold(again);
      ASSERT_FALSE(second.ok()) << again;
      EXPECT_EQ(second.error().message,
                "already running for the data directory: " + again.string());
      EXPECT_EQ(second.error().code, base::ErrorCode::kBusy);
    }
    // Another directory is another window's.
    fs::create_directory(dir.path() / "other");
    EXPECT_TRUE(WindowLock::Hold(dir.path() / "other").ok());
  }
  // Leaving the block destroys first, which lets the hold go, so a fresh Hold on the same
  // directory succeeds.
  EXPECT_TRUE(WindowLock::Hold(data).ok());
}

TEST(WindowLock, AHoldMovesWithItsObject) {
  TempDir dir;
  std::optional<WindowLock> kept;
  {
    auto held = WindowLock::Hold(dir.path());
    ASSERT_TRUE(held.ok());
    // The hold is moved into an optional that outlives the block, so held's destruction at the
    // block's end must not release it.
    kept.emplace(std::move(held.value()));
  }
  // Still refused, which shows the moved-from object let nothing go when it was destroyed.
  EXPECT_FALSE(WindowLock::Hold(dir.path()).ok());
  kept.reset();
  EXPECT_TRUE(WindowLock::Hold(dir.path()).ok());
}

// status stays -1 when the program did not exit normally, for example when a signal ended it.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// The real program beside a window that holds the directory.
class SecondStart : public ::testing::Test {
 protected:
  // The fixture writes sources.ini with CRLF line ends, a one-draw CSV to import, and a console
  // script that Run feeds on standard input.
  SecondStart() {
    fs::create_directory(data);
    fs::create_directory_symlink(data, dir.path() / "link");
    // Nothing the program might start reaches a mirror on this machine.
    EXPECT_TRUE(base::WriteFileAtomically(data / "sources.ini",
                                          "[sources]\r\nhistory=http://127.0.0.1:1\r\n"
                                          "feed1=http://127.0.0.1:1\r\nfeed2=http://127.0.0.1:1\r\n"
                                          "video=http://127.0.0.1:1\r\n"
                                          "announcement=http://127.0.0.1:1/\r\n")
                    .ok());
    EXPECT_TRUE(base::WriteFileAtomically(dir.path() / "mine.csv", "20240101-001,12345\n").ok());
    EXPECT_TRUE(
        base::WriteFileAtomically(dir.path() / "script.txt", "text 编辑框_定位码数\n").ok());
  }

  Outcome Run(const std::string& arguments) {
    const fs::path out = dir.path() / "out.txt", err = dir.path() / "err.txt";
    // The arguments are pasted into the command as they are, so callers wrap paths in single
    // quotes themselves. The offscreen Qt platform lets the program start without a display.
    const std::string command = "QT_QPA_PLATFORM=offscreen LANZHOU_NO_WEBENGINE=1 '" +
                                LanzhouProgram().string() + "' " + arguments + " < '" +
                                (dir.path() / "script.txt").string() + "' > '" + out.string() +
                                "' 2> '" + err.string() + "'";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    // WEXITSTATUS is only meaningful after WIFEXITED, so a program killed by a signal reports -1.
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = Read(out);
    outcome.err = Read(err);
    return outcome;
  }

  // A file that cannot be opened reads as an empty string.
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // dir is declared before data because data is built from dir.path(), and members are initialised
  // in declaration order.
  TempDir dir;
  const fs::path data = dir.path() / "data";
};

// Both the plain path and the symlink must give exit status 3, exactly one line on standard error
// naming the path as passed, and no standard output.
TEST_F(SecondStart, ASecondWindowSaysSoAndEndsWithThree) {
  auto window = WindowLock::Hold(data);
  ASSERT_TRUE(window.ok());
  for (const fs::path& path : {data, dir.path() / "link"}) {
    SCOPED_TRACE(path);
    const Outcome second = Run("--data-dir '" + path.string() + "' --no-start");
    EXPECT_EQ(second.status, 3);
    EXPECT_EQ(second.err,
              "lanzhou: already running for the data directory: " + path.string() + "\n");
    EXPECT_EQ(second.out, "");
  }
}

// These commands run one after another on the held archive. The import adds the single draw from
// mine.csv, so the export, the backup and the check all see one draw. The console run prints 5 for
// the script fed on standard input.
TEST_F(SecondStart, TheConsoleAndTheArchiveCommandsRunBesideAWindow) {
  auto window = WindowLock::Hold(data);
  ASSERT_TRUE(window.ok());
  const std::string dataArgs = "--data-dir '" + data.string() + "' ";
  const Outcome console = Run(dataArgs + "--console --no-start");
  EXPECT_EQ(console.status, 0) << console.err;
  EXPECT_EQ(console.out, "5\n");
  const Outcome imported =
      Run(dataArgs + "--import-draws '" + (dir.path() / "mine.csv").string() + "'");
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "imported 1, unchanged 0, conflicts 0, rejected 0\n");
  const Outcome exported =
      Run(dataArgs + "--export-draws '" + (dir.path() / "out.csv").string() + "'");
  EXPECT_EQ(exported.status, 0) << exported.err;
  EXPECT_EQ(exported.out, "exported 1\n");
  const fs::path backup = dir.path() / "backup.db";
  const Outcome backedUp = Run(dataArgs + "--backup-archive '" + backup.string() + "'");
  EXPECT_EQ(backedUp.status, 0) << backedUp.err;
  EXPECT_EQ(backedUp.out, "backed up 1 draws to " + backup.string() + "\n");
  const Outcome checked = Run(dataArgs + "--check-draws");
  EXPECT_EQ(checked.status, 0) << checked.err;
  EXPECT_EQ(checked.out, "missing 0\n");
}

}  // namespace
}  // namespace app
