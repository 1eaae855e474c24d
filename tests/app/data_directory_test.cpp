/*
 * Tests how the data directory is chosen, created and seeded, and where the program looks for its
 * data. Most tests build a DataPlaces inside a temporary root: a program directory, a directory of
 * shipped files, and a user data home. They then call ResolveDataDir or SeedDataDir against it.
 * Checks about what a user cannot write run through HoldsForAnOrdinaryUser, because root can write
 * anywhere. The last tests read the real environment, the files shipped in the source tree, and
 * the built program itself.
 */
#include "app/data_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "archive/draw_store.h"
#include "base/atomic_file.h"
#include "core/data_files.h"
#include "lanzhou_program.h"
#include "lottery/draw_sources.h"
#include "plan/preset_formula_file.h"
#include "search/formula_library.h"
#include "search/used_formula_record.h"
#include "temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  auto content = base::ReadSmallFile(file);
  // A failed read comes back as the error message in angle brackets. That way a missing file never
  // compares equal to expected content.
  return content ? content.value() : "<" + content.error().message + ">";
}

void Write(const fs::path& file, const std::string& content) {
  // Parent directories are made first. The ASSERT inside this void helper only ends the helper, so
  // a failed write shows up as a failure of the calling test.
  fs::create_directories(file.parent_path());
  ASSERT_TRUE(base::WriteFileAtomically(file, content).ok()) << file;
}

// Root writes anywhere; a check of what a user cannot write runs in a child
// that has dropped to nobody. Returns whether `check` held.
bool HoldsForAnOrdinaryUser(const std::function<bool()>& check) {
  // When the test is not running as root, the check runs in the test's own process.
  if (geteuid() != 0) return check();
  pid_t pid = fork();
  if (pid == 0) {
    // The group is dropped before the user, because after setuid the process may no longer change
    // its group. A failed drop exits with 3 and so counts as the check not holding.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a normal exit with status 0 counts as holding. A crash or a signal counts as not holding.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DataDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary root is opened to everyone so that the dropped child can reach the paths
    // inside it.
    fs::permissions(root.path(), fs::perms::all);  // nobody must reach inside
    places.programDir = root.path() / "bin";
    places.shippedDir = root.path() / "shipped";
    places.userDataHome = root.path() / "home" / ".local" / "share";
    fs::create_directories(places.programDir);
    Write(places.shippedDir / "gs.ini", "[presets]\r\n");
    // The length of 16 keeps the trailing NUL. The content is the 16-byte header of an SQLite
    // database file.
    Write(places.shippedDir / "gssjj.dll", std::string("SQLite format 3\0", 16));
    Write(places.shippedDir / "sources.ini", "[sources]\r\n");
  }

  TempDir root;
  DataPlaces places;
};

TEST_F(DataDirectoryTest, AGivenDirectoryIsCreatedWithItsParents) {
  const fs::path dir = root.path() / "a" / "b" / "c";
  auto resolved = ResolveDataDir(dir, places);
  ASSERT_TRUE(resolved.ok()) << resolved.error().message;
  EXPECT_EQ(resolved.value(), dir);
  EXPECT_TRUE(fs::is_directory(dir));
  // An explicit directory is used as given, and the user data home is never created.
  EXPECT_FALSE(fs::exists(places.userDataHome));
}

TEST_F(DataDirectoryTest, WhatIsNotAUsableDirectoryIsRefusedWithItsReason) {
  Write(root.path() / "file", "x");
  struct Case {
    fs::path requested;
    std::string message;
  };
  // A regular file is refused as not being a directory. A path below a file cannot be created, and
  // the system's reason is appended to the message. In both cases the file itself must stay
  // unchanged.
  const Case cases[] = {
      {root.path() / "file",
       "data directory is not a directory: " + (root.path() / "file").string()},
      {root.path() / "file" / "sub", "cannot create the data directory " +
                                         (root.path() / "file" / "sub").string() +
                                         ": Not a directory"},
  };
  for (const auto& c : cases) {
    auto resolved = ResolveDataDir(c.requested, places);
    ASSERT_FALSE(resolved.ok()) << c.requested;
    EXPECT_EQ(resolved.error().message, c.message);
  }
  EXPECT_EQ(Read(root.path() / "file"), "x");
}

TEST_F(DataDirectoryTest, ADirectoryTheUserCannotWriteIsRefused) {
  const fs::path locked = root.path() / "locked";
  fs::create_directories(locked);
  // With write permission removed for everyone, and root as the owner when the test runs as root,
  // the dropped child cannot write there.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(locked.c_str(), 0, 0), 0);
  }
  EXPECT_TRUE(HoldsForAnOrdinaryUser([&] {
    auto resolved = ResolveDataDir(locked, places);
    return !resolved.ok() &&
           resolved.error().message == "data directory is not writable: " + locked.string();
  }));
}

TEST_F(DataDirectoryTest, WithoutADirectoryTheProgramsOwnServesWhenItKeepsData) {
  // An installed program: no data beside it.
  auto resolved = ResolveDataDir({}, places);
  ASSERT_TRUE(resolved.ok()) << resolved.error().message;
  EXPECT_EQ(resolved.value(), places.userDataHome / "lanzhou");
  EXPECT_TRUE(fs::is_directory(places.userDataHome / "lanzhou"));

  // A build tree or a portable copy: any shipped file beside the program.
  for (std::string_view name : kShippedDataFiles) {
    TempDir bin;
    Write(bin.path() / name, "x");
    DataPlaces portable = places;
    portable.programDir = bin.path();
    auto own = ResolveDataDir({}, portable);
    ASSERT_TRUE(own.ok()) << own.error().message;
    EXPECT_EQ(own.value(), bin.path()) << name;
  }
}

TEST_F(DataDirectoryTest, AProgramDirectoryTheUserCannotWriteIsPassedOver) {
  // The program directory looks portable because it holds a shipped file, but without write
  // permission it must be skipped in favour of the user directory.
  Write(places.programDir / "gs.ini", "x");
  fs::permissions(places.programDir,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(places.programDir.c_str(), 0, 0), 0);
  }
  // nobody must be able to make the user directory
  fs::create_directories(places.userDataHome);
  fs::permissions(places.userDataHome, fs::perms::all);
  EXPECT_TRUE(HoldsForAnOrdinaryUser([&] {
    auto resolved = ResolveDataDir({}, places);
    return resolved.ok() && resolved.value() == places.userDataHome / "lanzhou";
  }));
}

TEST_F(DataDirectoryTest, WithoutAHomeThereIsNoPlaceForTheData) {
  // With no user data home and no directory given, resolution fails and names both environment
  // variables and the option.
  places.userDataHome.clear();
  auto resolved = ResolveDataDir({}, places);
  ASSERT_FALSE(resolved.ok());
  EXPECT_EQ(resolved.error().message,
            "no place for the data: set HOME or XDG_DATA_HOME, or pass --data-dir");

  places.userDataHome = root.path() / "share";
  // The fallback path exists but as a file, so it is refused as not being a directory instead of
  // being replaced.
  Write(root.path() / "share" / "lanzhou", "a file");
  resolved = ResolveDataDir({}, places);
  ASSERT_FALSE(resolved.ok());
  EXPECT_EQ(resolved.error().message,
            "data directory is not a directory: " + (root.path() / "share" / "lanzhou").string());
}

TEST_F(DataDirectoryTest, SeedingCopiesWhatIsMissingAndKeepsWhatIsThere) {
  const fs::path data = root.path() / "data";
  Write(data / "gs.ini", "[mine]\r\n");
  // A dangling symlink already stands where sources.ini would go. Seeding must treat it as present
  // and must not write through it, which would create the file at the symlink's target.
  fs::create_symlink(root.path() / "nowhere", data / "sources.ini");
  ASSERT_TRUE(SeedDataDir(data, places.shippedDir).ok());
  EXPECT_EQ(Read(data / "gs.ini"), "[mine]\r\n");
  EXPECT_EQ(Read(data / "gssjj.dll"), Read(places.shippedDir / "gssjj.dll"));
  EXPECT_TRUE(fs::is_symlink(data / "sources.ini"));
  EXPECT_FALSE(fs::exists(root.path() / "nowhere"));
  // Seeding again changes nothing.
  ASSERT_TRUE(SeedDataDir(data, places.shippedDir).ok());
  EXPECT_EQ(Read(data / "gs.ini"), "[mine]\r\n");
}

TEST_F(DataDirectoryTest, SeedingSkipsWhatIsNotShippedAndReportsWhatCannotBeCopied) {
  // Two shipped files are made unusable: sources.ini is gone, and gs.ini is now a directory.
  // Seeding must report gs.ini, still copy gssjj.dll, and create neither of the other two files.
  fs::remove(places.shippedDir / "sources.ini");
  fs::remove(places.shippedDir / "gs.ini");
  fs::create_directories(places.shippedDir / "gs.ini");
  const fs::path data = root.path() / "data";
  fs::create_directories(data);
  auto seeded = SeedDataDir(data, places.shippedDir);
  ASSERT_FALSE(seeded.ok());
  EXPECT_NE(seeded.error().message.find("cannot copy the shipped gs.ini"), std::string::npos)
      << seeded.error().message;
  EXPECT_FALSE(fs::exists(data / "gs.ini"));
  EXPECT_FALSE(fs::exists(data / "sources.ini"));
  EXPECT_EQ(Read(data / "gssjj.dll"), Read(places.shippedDir / "gssjj.dll"));
}

TEST(DataPlaces, TheUserDirectoryFollowsXdgDataHomeThenHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  // XDG_DATA_HOME is used only when it is set, non-empty and absolute. Otherwise the home
  // directory's .local/share is used. With no HOME, or an empty one, the result is an empty path.
  const Case cases[] = {
      {"/x/data", "/h", "/x/data"},
      {std::nullopt, "/h", "/h/.local/share"},
      {"", "/h", "/h/.local/share"},
      {"relative/data", "/h", "/h/.local/share"},  // not absolute: ignored
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "", ""},
  };
  const char* savedXdg = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // The saved values are copied into strings before any setenv, because later setenv and unsetenv
  // calls may overwrite the string that getenv returned.
  const std::optional<std::string> xdgBefore =
      savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
  const std::optional<std::string> homeBefore =
      savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
  auto set = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  };
  for (const auto& c : cases) {
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(FindDataPlaces().userDataHome, c.expected)
        << c.xdg.value_or("<unset>") << " " << c.home.value_or("<unset>");
  }
  set("XDG_DATA_HOME", xdgBefore);
  set("HOME", homeBefore);
}

TEST(DataPlaces, ShippedDataLieInShareWhenInstalledAndBesideTheProgramOtherwise) {
  TempDir prefix;
  const fs::path bin = prefix.path() / "usr" / "bin";
  fs::create_directories(bin);
  // With no share directory, the shipped files are looked for beside the program. Once
  // usr/share/lanzhou exists next to usr/bin, that directory wins.
  EXPECT_EQ(ShippedDataDirectory(bin), bin);
  fs::create_directories(prefix.path() / "usr" / "share" / "lanzhou");
  EXPECT_EQ(ShippedDataDirectory(bin), prefix.path() / "usr" / "share" / "lanzhou");
  EXPECT_EQ(FindDataPlaces().programDir, ExecutableDirectory());
  // The program directory comes from the running executable, so the test binary's own name must be
  // found there.
  EXPECT_TRUE(fs::exists(ExecutableDirectory() / "data_directory_test"));
}

// The list an export is checked against names what each area keeps.
TEST(DataFiles, NameEveryFileTheAreasKeep) {
  // The list of files an export is checked against must contain every shipped file plus the files
  // that the preset, formula library, used-formula record and archive areas keep.
  std::vector<std::string_view> kept(kShippedDataFiles.begin(), kShippedDataFiles.end());
  kept.insert(kept.end(), {plan::kPresetFileName, search::kFormulaLibraryFile,
                           search::kUsedFormulaRecordFile, archive::kArchiveFileName});
  for (std::string_view name : kept) {
    EXPECT_NE(std::find(core::kDataFiles.begin(), core::kDataFiles.end(), name),
              core::kDataFiles.end())
        << name;
  }
  // Each name maps to exactly one path. Some names go under the data directory and others under
  // the work directory, as the two sample lookups show.
  const auto paths = core::DataFilePaths("/data", "/work");
  EXPECT_EQ(paths.size(), core::kDataFiles.size());
  EXPECT_NE(std::find(paths.begin(), paths.end(), fs::path("/work/jhgsj.dll")), paths.end());
  EXPECT_NE(std::find(paths.begin(), paths.end(), fs::path("/data/draws.db")), paths.end());
}

TEST(ShippedData, SourcesPointAtTheLocalMirror) {
  const auto shipped = lottery::LoadDrawSources(fs::path(LANZHOU_TEST_SOURCE_DIR) / "data");
  const auto defaults = lottery::DefaultDrawSources();
  // The sources.ini kept in the source tree must match the built-in defaults field by field.
  EXPECT_EQ(shipped.history, defaults.history);
  EXPECT_EQ(shipped.feed1, defaults.feed1);
  EXPECT_EQ(shipped.feed2, defaults.feed2);
  EXPECT_EQ(shipped.video, defaults.video);
  EXPECT_EQ(shipped.announcement, defaults.announcement);
  EXPECT_TRUE(fs::exists(fs::path(LANZHOU_TEST_SOURCE_DIR) / "data" / "sources.ini"));
}

// The real program on a data directory that does not exist yet: it is made
// and receives the build's shipped files, as `scripts/run --data-dir` would.
TEST(DataDirectoryProgram, ANewDataDirectoryStartsWithTheShippedFiles) {
  const fs::path program = LanzhouProgram();
  ASSERT_TRUE(fs::exists(program)) << program;
  TempDir root;
  const fs::path dir = root.path() / "new" / "data";
  // The paths are single-quoted for the shell. Standard input comes from /dev/null, so the console
  // run reads nothing and ends, and its output is discarded.
  const std::string command = "'" + program.string() + "' --console --no-start --data-dir '" +
                              dir.string() + "' < /dev/null > /dev/null 2>&1";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
  // Each shipped file must exist where the built program looks for it, and must have been copied
  // byte for byte into the new directory.
  const fs::path shipped = ShippedDataDirectory(program.parent_path());
  for (std::string_view name : kShippedDataFiles) {
    ASSERT_TRUE(fs::exists(shipped / name)) << shipped / name;
    EXPECT_EQ(Read(dir / name), Read(shipped / name)) << name;
  }
}

}  // namespace
}  // namespace app
