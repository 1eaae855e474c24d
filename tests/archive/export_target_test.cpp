/*
 * Checks CheckExportTarget against the files the program owns. A target that reaches an owned file
 * is refused with kRefused and a message naming the target as given and its owner. That holds
 * whether the file is reached directly, through "..", through a symbolic link to the file or its
 * directory, a hard link or a dangling link, or as a -wal, -shm or .before-restore companion of
 * draws.db, existing or not. Any other path is accepted. SetUp writes three files in data, each
 * holding its own name.
 */
#include "archive/export_target.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace archive {
namespace {

namespace fs = std::filesystem;

class ExportTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(data);
    fs::create_directories(elsewhere);
    for (const char* name : {"draws.db", "draws.db-wal", "sz.ini"}) {
      std::ofstream(data / name) << name;
    }
  }

  // Must stay declared before data and elsewhere: members are initialized in declaration order,
  // and both paths call dir.path().
  TempDir dir;
  fs::path data = dir.path() / "data";
  fs::path elsewhere = dir.path() / "elsewhere";
  // push.ini is not made yet.
  std::vector<fs::path> owned = {data / "draws.db", data / "sz.ini", data / "push.ini"};
};

TEST_F(ExportTargetTest, AFileOfTheProgramIsRefusedHoweverItIsNamed) {
  fs::create_symlink(data / "draws.db", elsewhere / "link.csv");
  fs::create_symlink(data, elsewhere / "data-link");
  // The path of hard.csv shares nothing with sz.ini, so only the file it names ties it to the
  // owner.
  fs::create_hard_link(data / "sz.ini", elsewhere / "hard.csv");
  fs::create_symlink(data / "push.ini", elsewhere / "dangling.csv");
  const struct {
    fs::path target;
    const char* owner;
  } refused[] = {
      {data / "draws.db", "draws.db"},
      {elsewhere / ".." / "data" / "draws.db", "draws.db"},
      {elsewhere / "link.csv", "draws.db"},
      {elsewhere / "data-link" / "draws.db", "draws.db"},
      {elsewhere / "hard.csv", "sz.ini"},
      {data / "draws.db-wal", "draws.db"},
      {data / "draws.db-shm", "draws.db"},
      {data / "draws.db.before-restore-20240102-030405", "draws.db"},
      {data / "push.ini", "push.ini"},
      {elsewhere / "dangling.csv", "push.ini"},
  };
  for (const auto& [target, owner] : refused) {
    SCOPED_TRACE(target.string());
    auto checked = CheckExportTarget(target, owned);
    ASSERT_FALSE(checked.ok());
    EXPECT_EQ(checked.error().message,
              target.string() + " is the program's own " + owner + ": choose another file");
    EXPECT_EQ(checked.error().code, base::ErrorCode::kRefused);
  }
}

TEST_F(ExportTargetTest, AnyOtherFileIsTheUsersToWrite) {
  // A copy, not a link: the same name and contents in another place must still be accepted.
  fs::copy_file(data / "sz.ini", elsewhere / "sz.ini");
  for (const fs::path& target : {data / "export.csv", data / "draws.csv", elsewhere / "draws.db",
                                 elsewhere / "sz.ini", elsewhere / "new" / "push.ini"}) {
    EXPECT_TRUE(CheckExportTarget(target, owned).ok()) << target;
  }
}

}  // namespace
}  // namespace archive
